#!/usr/bin/python3
"""Checks the Windows executable as a file: a 64-bit console program that
needs no DLL beyond the system's own (the C and C++ runtimes are linked in),
with its version record.

    check_pe.py ORBEL_EXE

Reads the file with the pefile library (Debian's python3-pefile).
"""
import sys

import pefile

# DLLs that every Windows installation has.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "msvcrt.dll"}


EXPECTED_FIXED = {
    "FileVersionMS": 0x00010000, "FileVersionLS": 0x00000001,      # 1.0.0.1
    "ProductVersionMS": 0x00010000, "ProductVersionLS": 0x00000001,
    "FileFlagsMask": 0x3F, "FileFlags": 0,
    "FileOS": 0x40004, "FileType": 1, "FileSubtype": 0,
    "FileDateMS": 0, "FileDateLS": 0,
}
EXPECTED_STRINGS = {"FileVersion": "1, 0, 1, 1", "ProductVersion": "1, 0, 1, 1",
                    "LegalTrademarks": "", "PrivateBuild": "", "SpecialBuild": ""}
OTHER_STRINGS = ["Comments", "CompanyName", "FileDescription", "InternalName",
                 "LegalCopyright", "OriginalFilename", "ProductName"]


def check_version(pe):
    problems = []
    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    if not fixed:
        return ["no version record"]
    for field, value in EXPECTED_FIXED.items():
        got = getattr(fixed[0], field)
        if got != value:
            problems.append(f"version record: {field} is {got:#x}, expected {value:#x}")
    tables, translations = [], []
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            tables += info.StringTable
        elif info.Key == b"VarFileInfo":
            for var in info.Var:
                translations += list(var.entry.values())
    if [t.LangID for t in tables] != [b"041904b0"]:
        problems.append(f"string tables {[t.LangID for t in tables]}, expected one for 0419 in code page 1200")
    if translations != ["0x0419 0x04b0"]:
        problems.append(f"translation entries {translations}, expected 0x0419 with 1200")
    if tables:
        strings = {k.decode(): v.decode() for k, v in tables[0].entries.items()}
        for key, value in EXPECTED_STRINGS.items():
            if strings.get(key) != value:
                problems.append(f"version string {key} is {strings.get(key)!r}, expected {value!r}")
        for key in OTHER_STRINGS:
            if not strings.get(key):
                problems.append(f"version string {key} is missing")
    return problems


def main(path):
    pe = pefile.PE(path)
    problems = []
    if pe.FILE_HEADER.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]:
        problems.append("not an x86-64 executable")
    if pe.OPTIONAL_HEADER.Subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"]:
        problems.append("not a console-subsystem program")
    imports = {entry.dll.decode().lower() for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])}
    extra = sorted(imports - SYSTEM_DLLS)
    if extra:
        problems.append("needs DLLs beyond the system's: " + ", ".join(extra))
    problems += check_version(pe)
    for p in problems:
        print(f"{path}: {p}", file=sys.stderr)
    if not problems:
        print(f"{path}: console program, imports {', '.join(sorted(imports))}, version record as expected")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
