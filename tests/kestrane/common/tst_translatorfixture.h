// Shared set-up of the translator tests: a private program folder with its
// own Kestrane.INI and Languages folder, translator state reset, and every
// message box recorded instead of shown.
#pragma once

#include "kestrane/common/globals.h"
#include "kestrane/common/modtranslate.h"
#include "platform/core/ini.h"
#include "platform/core/ui.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

// Points two environment variables and the global file names at a temporary folder made for each
// test, then resets the translator. A test puts language files there with writeBytes, picks one
// with setLanguage and starts the translator; startWithEntries does the three in that order.
// TearDown restores the variables and clears the file names, because they belong to the whole
// process and would carry over into the next test.
class TranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_savedHome = qgetenv("KESTRANE_HOME");
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("KESTRANE_HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
        ASSERT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral("Languages")));
        gsIniFile = m_home.filePath(QStringLiteral("Kestrane.INI"));
        gsLanguage = QStringLiteral("English");
        gsLanguageFile.clear();
        gsLanguageFont.clear();
        giLanguageFileFormat = 0;
        ResetTranslationDictionary();
        // The handler keeps a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        platform::ui::setHandler([this](const platform::ui::Request& request) {
            m_messages.push_back(request);
            return platform::ui::Reply{};
        });
    }

    void TearDown() override
    {
        platform::ui::setHandler({});
        restore("KESTRANE_HOME", m_savedHome);
        restore("XDG_CONFIG_HOME", m_savedConfig);
        gsIniFile.clear();
        gsLanguage = QStringLiteral("English");
        gsLanguageFile.clear();
        gsLanguageFont.clear();
        ResetTranslationDictionary();
    }

    static QLocale usEnglish() { return QLocale(QLocale::English, QLocale::UnitedStates); }

    QString languagePath(const QString& fileName) const
    {
        return m_home.filePath(QStringLiteral("Languages/") + fileName);
    }

    // A failed assertion here ends only this helper; the calling test is marked as failed but runs
    // on.
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static QByteArray readBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Copies the string's UTF-16 units in the host's byte order, without a byte order mark or
    // terminator: on a little-endian machine "ab" gives the four bytes 61 00 62 00.
    static QByteArray utf16le(const QString& text)
    {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }

    void setLanguage(const QString& language)
    {
        platform::ini::writeString(gsIniFile, QStringLiteral("Language"), QStringLiteral("Language_Code"), language);
    }

    QString savedLanguage() const
    {
        return platform::ini::readString(gsIniFile, QStringLiteral("Language"), QStringLiteral("Language_Code"),
                                         QStringLiteral("<none>"));
    }

    // Starts the translator in a language whose file holds the given entries
    // (one per line, already quoted), in UTF-8.
    void startWithEntries(const QString& language, const QStringList& entries)
    {
        writeBytes(languagePath(language + QStringLiteral("-'Kestrane'.txt")),
                   (entries.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        setLanguage(language);
        // Runs last, after the language file and the setting are on disk. The fixed locale keeps
        // the machine's own locale out of the result.
        InitializeTranslator(usEnglish());
    }

    QTemporaryDir m_home;
    std::vector<platform::ui::Request> m_messages;

private:
    static void restore(const char* name, const QByteArray& value)
    {
        // Null means the variable was not set before the test, so it is removed; one that was set
        // but empty is put back as empty.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QByteArray m_savedHome;
    QByteArray m_savedConfig;
};
