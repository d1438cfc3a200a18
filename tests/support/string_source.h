// An InputCursor over a string, for reading numbers in tests.
#pragma once

#include "number_reader.h"

#include <string>

namespace orbel::testing {

struct StringSource {
    std::string text;
    std::size_t position = 0;
    int calls = 0;           // how often the reader asked for a byte
    bool failsAtEnd = false; // the end is a failed read, not the end of the input

    static int next(void* context)
    {
        auto* s = static_cast<StringSource*>(context);
        ++s->calls;
        if (s->position >= s->text.size()) {
            return s->failsAtEnd ? kByteError : kEndOfBytes;
        }
        return static_cast<unsigned char>(s->text[s->position++]);
    }
};

inline InputCursor cursorOver(StringSource& source)
{
    return makeInputCursor(ByteSource{StringSource::next, &source});
}

// What the cursor still holds: its held bytes, then the rest of the source.
inline std::string remaining(InputCursor& in, StringSource& source)
{
    std::string rest;
    for (int i = in.heldCount; i-- > 0;) {
        rest += static_cast<char>(in.held[i]);
    }
    return rest + source.text.substr(source.position);
}

} // namespace orbel::testing
