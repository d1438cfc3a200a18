#!/usr/bin/python3
"""Checks the Windows executable as a file: a 64-bit console program that
needs no DLL beyond the system's own (the C and C++ runtimes are linked in).

    check_pe.py ORBEL_EXE

Reads the file with the pefile library (Debian's python3-pefile).
"""
import sys

import pefile

# DLLs that every Windows installation has.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "msvcrt.dll"}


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
    for p in problems:
        print(f"{path}: {p}", file=sys.stderr)
    if not problems:
        print(f"{path}: console program, imports {', '.join(sorted(imports))}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
