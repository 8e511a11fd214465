"""Checks the Windows x64 stage against the Linux one without Windows at hand.

usage: check_windows.py LINUX_STAGE WINDOWS_STAGE [OBJDUMP]

  * the same add-in folder: every module of the Linux stage (`*.abi3.so`) is
    there as `.pyd`, and every other file (companion modules, entry script,
    manifest, resources) is there byte for byte;
  * each `.pyd` is a PE32+ x86-64 DLL that imports python3.dll (the stable
    ABI) and otherwise only DLLs every Windows has, so no MinGW runtime and
    no version-specific python3X.dll, and exports only PyInit_<module>.
"""
import filecmp
import pathlib
import re
import subprocess
import sys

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


def main():
    linux_stage, windows_stage = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    objdump = sys.argv[3] if len(sys.argv) > 3 else "x86_64-w64-mingw32-objdump"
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

    for problem in problems:
        print(problem)
    if problems:
        sys.exit(1)
    print(f"{windows_stage}: {', '.join(p + '.pyd' for p in modules)} import only python3.dll and Windows DLLs")


if __name__ == "__main__":
    main()
