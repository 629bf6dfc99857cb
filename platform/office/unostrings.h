// Conversions between Qt and UNO texts and file addresses (private to the
// office layer). OUString's char* constructor takes Latin-1, so every text
// goes through UTF-16 here.
#pragma once

#include <QString>
#include <rtl/ustring.hxx>

namespace platform::office {

inline rtl::OUString toOUString(const QString& s)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(s.utf16()), s.size());
}

inline QString toQString(const rtl::OUString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.getStr()), s.getLength());
}

// file:// address of a local path, made absolute.
rtl::OUString fileUrl(const QString& path);

} // namespace platform::office
