"""Makes the import library for python3.dll that the Windows modules link.

It holds exactly the CPython symbols the compiled objects import, and only
symbols of the stable ABI: a module that uses anything else fails the build
here, before it could fail to load in Fusion.

What counts as the stable ABI of the targeted version:
  * public names: the "Contents of Limited API" list of that version's
    C API documentation (c-api/stable.html, Debian's python3.X-doc), which
    CPython generates from its stable-ABI manifest, and which the headers
    must also declare under Py_LIMITED_API;
  * underscore names (`_Py_Dealloc`, `_Py_NoneStruct`, ...): the manifest
    marks these ABI-only and the documentation leaves them out; they are the
    ones the limited headers themselves declare for their macros and inline
    functions, so they count when those headers declare them.
Whether a name is a function or data (data is imported as DATA) comes from
its declaration in the headers.

usage: python3_imports.py --cxx CXX --include DIR --limited-api HEX
          --stable-list stable.html --nm NM --dlltool DLLTOOL
          --def OUT.def --lib OUT.a  OBJECT_OR_ARCHIVE...
"""
import argparse
import html
import re
import subprocess
import sys

PYTHON_SYMBOL = re.compile(r"^(?:__imp_)?(_?Py\w*)$")


def limited_declarations(cxx, include, limited_api):
    """{name: 'func' | 'data'} of what Python.h declares for import from the DLL."""
    text = subprocess.run(
        [cxx, "-E", "-P", "-x", "c++", f"-DPy_LIMITED_API={limited_api}", "-I", include, "-"],
        input="#include <Python.h>\n", capture_output=True, text=True, check=True).stdout
    text = " ".join(text.split())
    declared = {}
    # MinGW spells __declspec(dllimport) as this attribute.
    for match in re.finditer(r"(extern\s+)?__attribute__\s*\(\(dllimport\)\)([^;]*);", text):
        is_data = match.group(1) is not None
        body = strip_attributes(match.group(2))
        if is_data:
            pointer = re.search(r"\(\s*\*\s*(\w+)\s*\)", body)
            name = pointer.group(1) if pointer else re.search(r"(\w+)\s*(\[[^\]]*\])?\s*$", body).group(1)
        else:
            name = re.search(r"(\w+)\s*\(", body).group(1)
        if PYTHON_SYMBOL.match(name):  # the C runtime's own declarations come along too
            declared[name] = "data" if is_data else "func"
    return declared


def strip_attributes(text):
    """Drops __attribute__((...)) and __declspec(...) groups, nesting included."""
    while True:
        match = re.search(r"__(?:attribute__|declspec)\s*\(", text)
        if not match:
            return text
        depth, end = 0, match.end() - 1
        for end in range(match.end() - 1, len(text)):
            depth += {"(": 1, ")": -1}.get(text[end], 0)
            if depth == 0:
                break
        text = text[:match.start()] + " " + text[end + 1:]


def documented_limited_api(stable_html):
    """{name: 'func' | 'data'} of the documentation's Limited API list."""
    page = open(stable_html, encoding="utf-8").read()
    start = page.find('id="contents-of-limited-api"')
    if start < 0:
        sys.exit(f"{stable_html}: no 'Contents of Limited API' section")
    section = page[start:page.find("</section>", start)]
    items = re.findall(r'class="xref c c-(func|data)[^"]*"><span class="pre">([^<]+)</span>', section)
    return {html.unescape(name).removesuffix("()"): kind for kind, name in items}


def imported_symbols(nm, files):
    """The CPython names the objects leave undefined."""
    out = subprocess.run([nm, "--undefined-only", *files], capture_output=True, text=True, check=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] == "U":
            match = PYTHON_SYMBOL.match(parts[1])
            if match:
                names.add(match.group(1))
    return names


def main():
    parser = argparse.ArgumentParser()
    for option in ("cxx", "include", "limited-api", "stable-list", "nm", "dlltool", "lib"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--def", dest="def_file", required=True)
    parser.add_argument("objects", nargs="+")
    args = parser.parse_args()

    declared = limited_declarations(args.cxx, args.include, args.limited_api)
    documented = documented_limited_api(args.stable_list)
    # The two sources must agree where they meet, or one was misread.
    mismatched = sorted(n for n in documented if n in declared and declared[n] != documented[n])
    if len(declared) < 500 or len(documented) < 500 or mismatched:
        sys.exit(f"stable-ABI sources misread: {len(declared)} declared, {len(documented)} documented, "
                 f"kinds differ for {mismatched}")

    used = imported_symbols(args.nm, args.objects)
    outside = sorted(n for n in used if n not in declared or not (n.startswith("_") or n in documented))
    if outside:
        sys.exit("not in the stable ABI (Py_LIMITED_API=" + args.limited_api + "), so python3.dll "
                 "does not export it: " + ", ".join(outside))

    with open(args.def_file, "w") as out:
        out.write("LIBRARY python3.dll\nEXPORTS\n")
        for name in sorted(used):
            out.write(f"    {name}{' DATA' if declared[name] == 'data' else ''}\n")
    subprocess.run([args.dlltool, "--input-def", args.def_file, "--output-lib", args.lib,
                    "--dllname", "python3.dll"], check=True)


if __name__ == "__main__":
    main()
