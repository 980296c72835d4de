#include "text/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QList>
#include <cstdio>

namespace {
constexpr const char* kCodePage = "windows-1251";
}

QString Win1251ToQString(const std::string& bytes)
{
    QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

char32_t FirstUnencodable(const QString& text)
{
    QStringEncoder probe(kCodePage, QStringConverter::Flag::Stateless);
    // Fast path: the whole text encodes without error.
    QByteArray whole = probe.encode(text); // the result is lazy: it must be taken
    (void)whole;
    if (!probe.hasError())
        return 0;
    const auto ucs4 = text.toUcs4();
    for (char32_t c : ucs4) {
        QStringEncoder one(kCodePage, QStringConverter::Flag::Stateless);
        QByteArray piece = one.encode(QString::fromUcs4(&c, 1));
        (void)piece;
        if (one.hasError())
            return c;
    }
    return ucs4.isEmpty() ? 0 : ucs4.front();
}

std::string QStringToWin1251(const QString& text)
{
    QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) {
        char32_t bad = FirstUnencodable(text);
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", unsigned(bad));
        QString shown = QString::fromUcs4(&bad, 1);
        throw ECodePage("Символ \"" + shown.toStdString() + "\" (" + code
                            + ") нельзя записать в кодировке Windows-1251",
                        bad);
    }
    return std::string(bytes.constData(), size_t(bytes.size()));
}
