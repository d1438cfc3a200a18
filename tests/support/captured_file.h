// A temporary file for code under test to read from or write to by its
// descriptor, and what was written there read back.
#pragma once

#include <cstdio>
#include <string>

namespace orbel::testing {

class CapturedFile {
public:
    CapturedFile() : file_(std::tmpfile()) {}
    ~CapturedFile()
    {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    CapturedFile(const CapturedFile&) = delete;
    CapturedFile& operator=(const CapturedFile&) = delete;

    // The file's descriptor; -1 where no file could be made.
    int descriptor() const { return file_ != nullptr ? fileno(file_) : -1; }

    // Writes `text` at the start of the file and goes back there, so that
    // a read of the descriptor begins with it.
    void holdText(const std::string& text)
    {
        std::fwrite(text.data(), 1, text.size(), file_);
        std::fflush(file_);
        std::rewind(file_);
    }

    // Everything in the file, from its start, without the CR of the line ends
    // Windows writes as CR LF.
    std::string text() const
    {
        std::string text;
        if (file_ == nullptr) {
            return text;
        }
        std::fflush(file_);
        std::rewind(file_);
        char chunk[4096];
        std::size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, file_)) > 0) {
            for (std::size_t i = 0; i < n; ++i) {
                if (chunk[i] != '\r') {
                    text += chunk[i];
                }
            }
        }
        return text;
    }

private:
    std::FILE* file_;
};

} // namespace orbel::testing
