// notice_box_text FILE: finds the window up now whose title is "Orbel" (the
// tool's notice box, in another process), reads the text of its static text
// control and writes it to FILE in UTF-8, as the box shows it.
// notice_box_text --expected FILE: writes the notice's text to FILE in UTF-8,
// from the tool's Windows-1251 bytes by the tests' own table of letters.
// Exit status 0 where FILE was written, 1 where no such box or text was
// found (the box may not be up yet: ask again), 2 on a wrong command line.
// A test helper: the real-window test of the notice compares the two.
#include <windows.h>

#include "notice.h"
#include "support/cp1251.h"

#include <cstdio>
#include <string>

namespace {

constexpr wchar_t kCaption[] = L"Orbel";
// A box whose owner does not answer within this time counts as not found.
constexpr UINT kAnswerMs = 5000;

struct Search {
    HWND box = nullptr;
    std::wstring text; // the longest text of a static control of the box
};

// WM_GETTEXT rather than GetWindowTextW, which gives only the caption of a
// window of another process.
bool textOf(HWND window, std::wstring& text)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &length)) {
        return false;
    }
    std::wstring buffer(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                             SMTO_ABORTIFHUNG, kAnswerMs, &copied)) {
        return false;
    }
    buffer.resize(copied);
    text = buffer;
    return true;
}

BOOL CALLBACK findBox(HWND window, LPARAM context)
{
    auto& search = *reinterpret_cast<Search*>(context);
    std::wstring title;
    if (IsWindowVisible(window) && textOf(window, title) && title == kCaption) {
        search.box = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK findText(HWND control, LPARAM context)
{
    auto& search = *reinterpret_cast<Search*>(context);
    wchar_t className[16] = {};
    std::wstring text;
    if (GetClassNameW(control, className, 16) > 0 && lstrcmpiW(className, L"Static") == 0 && textOf(control, text) &&
        text.size() > search.text.size()) {
        search.text = text;
    }
    return TRUE;
}

std::string toUtf8(const std::wstring& text)
{
    if (text.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                         nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

bool writeFile(const char* path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--expected") {
        return writeFile(argv[2], orbel::testing::cp1251ToUtf8(orbel::kNoticeText)) ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: notice_box_text [--expected] FILE\n");
        return 2;
    }
    Search search;
    EnumWindows(findBox, reinterpret_cast<LPARAM>(&search));
    if (search.box == nullptr) {
        std::fprintf(stderr, "notice_box_text: no window titled Orbel\n");
        return 1;
    }
    EnumChildWindows(search.box, findText, reinterpret_cast<LPARAM>(&search));
    if (search.text.empty()) {
        std::fprintf(stderr, "notice_box_text: the box has no static control with text\n");
        return 1;
    }
    if (!writeFile(argv[1], toUtf8(search.text))) {
        std::fprintf(stderr, "notice_box_text: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
