"""Checks the Windows x64 stage against the Linux one without Windows at hand.

usage: check_windows.py LINUX_STAGE WINDOWS_STAGE [--objdump OBJDUMP]
                        [--wine WINE64 --loadcheck FOLDER]

  * the same add-in folder: every module of the Linux stage (`*.abi3.so`) is
    there as `.pyd`, and every other file (companion modules, entry script,
    manifest, resources) is there byte for byte;
  * each `.pyd` is a PE32+ x86-64 DLL that imports python3.dll (the stable
    ABI) and otherwise only DLLs every Windows has, so no MinGW runtime and
    no version-specific python3X.dll, and exports only PyInit_<module>;
  * with --wine: under Wine, each `.pyd` loads beside a stand-in python3.dll
    and its PyInit_<module> hands back the same module definition (name,
    functions with their flags and docs, slots) as the Linux module's.
    Wine is not Windows and the stand-in is not CPython: this shows that the
    modules load and initialise, not that they work in Fusion.
"""
import argparse
import ctypes
import filecmp
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

# DLLs of Windows itself; the C++ runtime and libgcc are linked in statically.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "ucrtbase.dll", "ntdll.dll", "advapi32.dll", "user32.dll",
               "shell32.dll", "ole32.dll", "bcrypt.dll"}
SYSTEM_DLL_PATTERN = re.compile(r"^api-ms-win-[a-z0-9-]+\.dll$")


def binary_problems(pyd, objdump):
    name = pyd.stem
    header = subprocess.run([objdump, "-f", str(pyd)], capture_output=True, text=True, check=True).stdout
    if "file format pei-x86-64" not in header:
        return ["not a PE32+ x86-64 image"]
    dump = subprocess.run([objdump, "-p", str(pyd)], capture_output=True, text=True, check=True).stdout
    problems = []
    if not re.search(r"^Characteristics .*\n(?:\t.*\n)*\t.*DLL", dump, re.MULTILINE):
        problems.append("not a DLL")
    imports = [dll.lower() for dll in re.findall(r"^\s*DLL Name: (\S+)", dump, re.MULTILINE)]
    if "python3.dll" not in imports:
        problems.append("does not import python3.dll")
    others = [dll for dll in imports
              if dll != "python3.dll" and dll not in SYSTEM_DLLS and not SYSTEM_DLL_PATTERN.match(dll)]
    if others:
        problems.append("imports DLLs that are not part of Windows: " + ", ".join(others))
    table = dump.split("[Ordinal/Name Pointer] Table", 1)
    exports = re.findall(r"^\s*\[\s*\d+\]\s+(\S+)\s*$", table[1], re.MULTILINE) if len(table) == 2 else []
    if exports != [f"PyInit_{name}"]:
        problems.append(f"exports {exports or 'nothing'}, not just PyInit_{name}")
    return problems


class MethodDef(ctypes.Structure):
    _fields_ = [("ml_name", ctypes.c_char_p), ("ml_meth", ctypes.c_void_p), ("ml_flags", ctypes.c_int),
                ("ml_doc", ctypes.c_char_p)]


class SlotDef(ctypes.Structure):
    _fields_ = [("slot", ctypes.c_int), ("value", ctypes.c_void_p)]


class ModuleDef(ctypes.Structure):  # PyModuleDef, its PyModuleDef_Base spelt out
    _fields_ = [("ob_refcnt", ctypes.c_ssize_t), ("ob_type", ctypes.c_void_p), ("m_init", ctypes.c_void_p),
                ("m_index", ctypes.c_ssize_t), ("m_copy", ctypes.c_void_p), ("m_name", ctypes.c_char_p),
                ("m_doc", ctypes.c_char_p), ("m_size", ctypes.c_ssize_t), ("m_methods", ctypes.POINTER(MethodDef)),
                ("m_slots", ctypes.POINTER(SlotDef)), ("m_traverse", ctypes.c_void_p), ("m_clear", ctypes.c_void_p),
                ("m_free", ctypes.c_void_p)]


def escaped(text):
    return "(none)" if text is None else text.decode().replace("\\", "\\\\").replace("\n", "\\n")


def linux_definition(so):
    """What cmake/windows/loadcheck.cpp prints, for the Linux module."""
    name = so.name.removesuffix(".abi3.so")
    init = getattr(ctypes.PyDLL(str(so)), f"PyInit_{name}")
    init.restype = ctypes.POINTER(ModuleDef)
    definition = init().contents
    lines = [f"module {definition.m_name.decode()} size={definition.m_size} doc={escaped(definition.m_doc)}"]
    methods, slots, i = definition.m_methods, definition.m_slots, 0
    while methods and methods[i].ml_name:
        lines.append(f"method {methods[i].ml_name.decode()} flags={methods[i].ml_flags} doc={escaped(methods[i].ml_doc)}")
        i += 1
    i = 0
    while slots and slots[i].slot:
        lines.append(f"slot {slots[i].slot}")
        i += 1
    return lines


def load_problems(linux_stage, windows_stage, modules, wine, loadcheck):
    """Loads the .pyd files under Wine and compares their definitions."""
    prefix = tempfile.mkdtemp(prefix="borvane-wine-")
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree=;mshtml=")
    env.pop("DISPLAY", None)
    windows_paths = ["Z:" + str((windows_stage / f"{m}.pyd").resolve()).replace("/", "\\") for m in modules]
    try:
        run = subprocess.run([wine, str(pathlib.Path(loadcheck) / "loadcheck.exe"), *windows_paths], env=env,
                             capture_output=True, encoding="utf-8", errors="replace", timeout=600)
    finally:
        subprocess.run([str(pathlib.Path(wine).with_name("wineserver")), "-k"], env=env, capture_output=True)
        shutil.rmtree(prefix, ignore_errors=True)
    got = run.stdout.replace("\r", "").splitlines()
    if run.returncode != 0:
        return [f"loadcheck.exe under Wine failed ({run.returncode}): " + " / ".join(got[-3:] or [run.stderr[-500:]])]
    expected = [line for m in modules for line in linux_definition(linux_stage / f"{m}.abi3.so")]
    if got != expected:
        differ = [f"  windows: {g}\n  linux:   {e}" for g, e in zip(got, expected) if g != e][:3]
        return [f"the Windows module definitions differ from the Linux ones ({len(got)} lines, {len(expected)}):",
                *differ]
    print(f"under Wine: {', '.join(m + '.pyd' for m in modules)} load and hand back the Linux modules' "
          f"definitions ({sum(line.startswith('method ') for line in got)} functions)")
    return []


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("linux_stage", type=pathlib.Path)
    parser.add_argument("windows_stage", type=pathlib.Path)
    parser.add_argument("--objdump", default="x86_64-w64-mingw32-objdump")
    parser.add_argument("--wine")
    parser.add_argument("--loadcheck")
    args = parser.parse_args()
    linux_stage, windows_stage, objdump = args.linux_stage, args.windows_stage, args.objdump
    problems = []

    modules = sorted(path.name.removesuffix(".abi3.so") for path in linux_stage.glob("*.abi3.so"))
    built = sorted(path.stem for path in windows_stage.glob("*.pyd"))
    if not modules:
        problems.append(f"{linux_stage}: no modules")
    if built != modules:
        problems.append(f"{windows_stage}: modules {built}, the Linux stage has {modules}")

    def files(stage, binary):
        return {p.relative_to(stage) for p in stage.rglob("*") if p.is_file() and not p.name.endswith(binary)}
    linux_files, windows_files = files(linux_stage, ".abi3.so"), files(windows_stage, ".pyd")
    for missing in sorted(linux_files - windows_files):
        problems.append(f"{windows_stage}: {missing} is missing")
    for extra in sorted(windows_files - linux_files):
        problems.append(f"{windows_stage}: {extra} is not in the Linux stage")
    for same in sorted(linux_files & windows_files):
        if not filecmp.cmp(linux_stage / same, windows_stage / same, shallow=False):
            problems.append(f"{windows_stage}: {same} differs from the Linux stage")

    for pyd in sorted(windows_stage.glob("*.pyd")):
        problems += [f"{pyd.name}: {problem}" for problem in binary_problems(pyd, objdump)]

    if not problems:
        print(f"{windows_stage}: {', '.join(m + '.pyd' for m in modules)} import only python3.dll and Windows DLLs")
        if args.wine:
            problems += load_problems(linux_stage, windows_stage, modules, args.wine, args.loadcheck)
    for problem in problems:
        print(problem)
    if problems:
        sys.exit(1)


if __name__ == "__main__":
    main()
