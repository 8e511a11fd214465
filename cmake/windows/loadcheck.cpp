// Loads each module named on the command line the way CPython on Windows
// does (LoadLibraryExW with the DLL's own folder and the default folders on
// the search path), calls its PyInit_<name> and prints the module definition
// it hands back, in the format scripts/check_windows.py prints the Linux
// module's. It runs under Wine next to a stand-in python3.dll that exports
// the names the modules import and does nothing else (any call into it but
// PyModuleDef_Init ends the process), so this proves loading and module
// initialisation only: the Windows loader resolves every import, the C++
// runtime starts inside the module, and PyInit touches no other Python API.
#include <Python.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string escaped(const char* text) {
    if (!text) return "(none)";
    std::string out;
    for (; *text; ++text) {
        if (*text == '\\') out += "\\\\";
        else if (*text == '\n') out += "\\n";
        else out += *text;
    }
    return out;
}

void print_definition(const PyModuleDef& definition) {
    std::printf("module %s size=%lld doc=%s\n", definition.m_name, static_cast<long long>(definition.m_size),
                escaped(definition.m_doc).c_str());
    for (const PyMethodDef* method = definition.m_methods; method && method->ml_name; ++method)
        std::printf("method %s flags=%d doc=%s\n", method->ml_name, method->ml_flags, escaped(method->ml_doc).c_str());
    for (const PyModuleDef_Slot* slot = definition.m_slots; slot && slot->slot; ++slot)
        std::printf("slot %d\n", slot->slot);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::wstring path = argv[i];
        const size_t start = path.find_last_of(L"\\/") + 1;
        const std::wstring stem = path.substr(start, path.rfind(L'.') - start);
        const std::string name(stem.begin(), stem.end());  // module names are ASCII

        HMODULE module = LoadLibraryExW(path.c_str(), nullptr,
                                        LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR);
        if (!module) {
            std::printf("%s: LoadLibraryExW failed, error %lu\n", name.c_str(), GetLastError());
            return 1;
        }
        const auto init = reinterpret_cast<PyObject* (*)()>(
            reinterpret_cast<void*>(GetProcAddress(module, ("PyInit_" + name).c_str())));
        if (!init) {
            std::printf("%s: no PyInit_%s\n", name.c_str(), name.c_str());
            return 1;
        }
        const PyObject* definition = init();
        if (!definition) {
            std::printf("%s: PyInit_%s returned NULL\n", name.c_str(), name.c_str());
            return 1;
        }
        print_definition(*reinterpret_cast<const PyModuleDef*>(definition));
        if (!FreeLibrary(module)) {
            std::printf("%s: FreeLibrary failed, error %lu\n", name.c_str(), GetLastError());
            return 1;
        }
    }
    std::fflush(stdout);
    return 0;
}
