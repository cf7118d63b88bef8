#include "LogEscaping.h"

#include <algorithm>

namespace zd {

namespace {

bool reordersText(char16_t c)
{
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool needsEscape(char16_t c)
{
    // Works on UTF-16 code units, so surrogate halves are never escaped and characters above
    // U+FFFF pass through unchanged.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || reordersText(c);
}

} // namespace

QString escapeForLog(const QString& text)
{
    // The common case, our own messages and ordinary names, costs one scan and no copy.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return needsEscape(c.unicode()); }))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!needsEscape(c))
            out += ch;
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c < 0x100)
            out += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
        else
            out += QLatin1String("\\u{") + QString::number(int(c), 16).toUpper() + QLatin1Char('}');
    }
    return out;
}

} // namespace zd
