#!/usr/bin/python3
"""Checks a Windows executable of the project (orbel.exe, orbel-encode.exe,
orbel-check.exe) as a file: a console program for the given processor that
needs no DLL beyond the system's own (the C and C++ runtimes are linked in),
with its application manifest and its version record filed under Russian,
naming the program itself; a release build without symbols and debugging
sections.

    check_pe.py ORBEL_EXE x64|x86 stripped|unstripped VERSION VERSION_TEXT

stripped: a release build, with no symbol table and no debugging sections;
unstripped: a debugging build, which keeps its symbol table.
VERSION: the project's version, four numbers such as 1.2.3.4, which the
record's fixed part holds as file and product version; VERSION_TEXT: what
its FileVersion and ProductVersion strings read. The build gives both
(PROJECT_VERSION and ORBEL_VERSION_TEXT of CMakeLists.txt).

Reads the file with the pefile library (Debian's python3-pefile) and the
manifest with Python's XML parser.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

import pefile

# DLLs that every Windows installation has.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "msvcrt.dll"}

MACHINES = {"x64": 0x8664, "x86": 0x14C}

RT_VERSION, RT_MANIFEST = 16, 24
LANG_RUSSIAN = 0x0419
LANG_NEUTRAL = 0x0000

ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"
SETTINGS_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"
# The supportedOS entries of Windows 7, 8, 8.1 and 10 (Windows 11 has
# Windows 10's).
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}
COMMON_CONTROLS_6 = {
    "type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
    "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*",
}


def expected_fixed(version):
    """The version record's fixed part for VERSION, a.b.c.d: the file and
    product version as two 32-bit halves each (a and b, c and d, 16 bits
    apiece)."""
    a, b, c, d = (int(n) for n in version.split("."))
    ms, ls = (a << 16) | b, (c << 16) | d
    return {
        "FileVersionMS": ms, "FileVersionLS": ls,
        "ProductVersionMS": ms, "ProductVersionLS": ls,
        "FileFlagsMask": 0x3F, "FileFlags": 0,
        "FileOS": 0x40004, "FileType": 1, "FileSubtype": 0,
        "FileDateMS": 0, "FileDateLS": 0,
    }


def expected_strings(version_text):
    return {"FileVersion": version_text, "ProductVersion": version_text,
            "LegalTrademarks": "", "PrivateBuild": "", "SpecialBuild": ""}


OTHER_STRINGS = ["Comments", "CompanyName", "FileDescription", "InternalName",
                 "LegalCopyright", "OriginalFilename", "ProductName"]


def check_version(pe, path, version, version_text):
    problems = []
    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    if not fixed:
        return ["no version record"]
    for field, value in expected_fixed(version).items():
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
        for key, value in expected_strings(version_text).items():
            if strings.get(key) != value:
                problems.append(f"version string {key} is {strings.get(key)!r}, expected {value!r}")
        for key in OTHER_STRINGS:
            if not strings.get(key):
                problems.append(f"version string {key} is missing")
        # The program's own name, whichever of the executables it is.
        name = os.path.basename(path)
        if strings.get("OriginalFilename") != name:
            problems.append(f"version string OriginalFilename is {strings.get('OriginalFilename')!r}, expected {name!r}")
        if strings.get("InternalName") != os.path.splitext(name)[0]:
            problems.append(f"version string InternalName is {strings.get('InternalName')!r}, "
                            f"expected {os.path.splitext(name)[0]!r}")
    return problems


def resources(pe):
    """Every resource as (type, name, language, bytes)."""
    found = []
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for rtype in directory.entries if directory else []:
        for name in rtype.directory.entries:
            for lang in name.directory.entries:
                data = pe.get_data(lang.data.struct.OffsetToData, lang.data.struct.Size)
                found.append((rtype.id, name.id, lang.id, data))
    return found


def check_resource_languages(found):
    problems = []
    versions = [(name, lang) for rtype, name, lang, _ in found if rtype == RT_VERSION]
    if versions != [(1, LANG_RUSSIAN)]:
        problems.append(f"version resources (name, language) {versions}, expected one: 1 under 0x0419")
    return problems


def text_of(element):
    return (element.text or "").strip() if element is not None else None


def check_manifest(found):
    manifests = [(name, lang, data) for rtype, name, lang, data in found if rtype == RT_MANIFEST]
    if [(name, lang) for name, lang, _ in manifests] != [(1, LANG_NEUTRAL)]:
        return [f"manifest resources (name, language) {[(n, l) for n, l, _ in manifests]}, "
                "expected one: 1, language-neutral"]
    try:
        root = ET.fromstring(manifests[0][2])
    except ET.ParseError as error:
        return [f"the manifest is no well-formed XML: {error}"]
    problems = []
    if root.tag != f"{{{ASM_V1}}}assembly" or root.get("manifestVersion") != "1.0":
        problems.append(f"manifest root {root.tag} version {root.get('manifestVersion')}, expected an asm.v1 assembly 1.0")

    levels = root.findall(f"{{{ASM_V3}}}trustInfo/{{{ASM_V3}}}security/{{{ASM_V3}}}requestedPrivileges/"
                          f"{{{ASM_V3}}}requestedExecutionLevel")
    if [(e.get("level"), e.get("uiAccess")) for e in levels] != [("asInvoker", "false")]:
        problems.append("manifest: requestedExecutionLevel is not asInvoker without uiAccess")

    settings = root.findall(f"{{{ASM_V3}}}application/{{{ASM_V3}}}windowsSettings")
    if len(settings) != 1:
        problems.append(f"manifest: {len(settings)} windowsSettings, expected 1")
    else:
        aware = text_of(settings[0].find(f"{{{SETTINGS_2005}}}dpiAware"))
        awareness = text_of(settings[0].find(f"{{{SETTINGS_2016}}}dpiAwareness"))
        if aware is None or aware.lower() != "true":
            problems.append(f"manifest: dpiAware is {aware!r}, expected true (system awareness before Windows 10 1607)")
        modes = [m.strip().lower() for m in (awareness or "").split(",")]
        if modes != ["permonitorv2", "system"]:
            problems.append(f"manifest: dpiAwareness is {awareness!r}, expected PerMonitorV2 then System")

    supported = {e.get("Id") for e in root.findall(
        f"{{{COMPATIBILITY}}}compatibility/{{{COMPATIBILITY}}}application/{{{COMPATIBILITY}}}supportedOS")}
    if supported != SUPPORTED_OS:
        problems.append(f"manifest: supportedOS {sorted(supported)}, expected Windows 7, 8, 8.1 and 10")

    dependencies = [e.attrib for e in root.findall(
        f"{{{ASM_V1}}}dependency/{{{ASM_V1}}}dependentAssembly/{{{ASM_V1}}}assemblyIdentity")]
    if dependencies != [COMMON_CONTROLS_6]:
        problems.append(f"manifest: dependencies {dependencies}, expected Common Controls 6 alone")
    return problems


def check_stripped(pe):
    problems = []
    if pe.FILE_HEADER.PointerToSymbolTable or pe.FILE_HEADER.NumberOfSymbols:
        problems.append(f"a symbol table of {pe.FILE_HEADER.NumberOfSymbols} symbols")
    # Section names longer than eight characters, such as .debug_info, stand
    # in the symbol table's strings and show as /N in the section header.
    extra = [s.Name.rstrip(b"\0").decode() for s in pe.sections
             if s.Name.startswith(b".debug") or re.match(rb"/[0-9]+", s.Name)]
    if extra:
        problems.append("debugging sections: " + ", ".join(extra))
    return problems


def main(path, machine, stripped, version, version_text):
    pe = pefile.PE(path)
    problems = []
    if pe.FILE_HEADER.Machine != MACHINES[machine]:
        problems.append(f"machine type {pe.FILE_HEADER.Machine:#x}, expected {MACHINES[machine]:#x} ({machine})")
    if pe.OPTIONAL_HEADER.Subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"]:
        problems.append("not a console-subsystem program")
    imports = {entry.dll.decode().lower() for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])}
    extra = sorted(imports - SYSTEM_DLLS)
    if extra:
        problems.append("needs DLLs beyond the system's: " + ", ".join(extra))
    problems += check_version(pe, path, version, version_text)
    found = resources(pe)
    problems += check_resource_languages(found)
    problems += check_manifest(found)
    if stripped:
        problems += check_stripped(pe)
    elif not pe.FILE_HEADER.NumberOfSymbols:
        problems.append("no symbol table, though a debugging build keeps it")
    for p in problems:
        print(f"{path}: {p}", file=sys.stderr)
    if not problems:
        print(f"{path}: {machine} console program, imports {', '.join(sorted(imports))}, version record under "
              f"0x0419 and manifest as expected, {'no symbols' if stripped else 'symbols kept'}")
    return 1 if problems else 0


if __name__ == "__main__":
    if (len(sys.argv) != 6 or sys.argv[2] not in MACHINES or sys.argv[3] not in ("stripped", "unstripped")
            or not re.fullmatch(r"[0-9]+(\.[0-9]+){3}", sys.argv[4])):
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3] == "stripped", sys.argv[4], sys.argv[5]))
