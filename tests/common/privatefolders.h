// A private program folder, settings folder, runtime folder and system
// folder for a test suite, made under one temporary folder and handed to
// the program through the environment, so suites run side by side and
// never reach the user's own settings.
#pragma once

#include "kestrane/common/globals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>

// The root of the folders ("home", "config", "runtime", "sys" and any
// extra ones); invalid when no temporary folder could be made.
inline std::unique_ptr<QTemporaryDir> makePrivateFolders(std::initializer_list<const char*> extra = {})
{
    auto root = std::make_unique<QTemporaryDir>();
    if (!root->isValid())
        return root;
    for (const char* sub : {"home", "config", "runtime", "sys"})
        QDir(root->path()).mkpath(QString::fromLatin1(sub));
    for (const char* sub : extra)
        QDir(root->path()).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(root->filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("KESTRANE_HOME", root->filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", root->filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", root->filePath(QStringLiteral("runtime")).toUtf8());
    qputenv("KESTRANE_SYSDIR", root->filePath(QStringLiteral("sys")).toUtf8());
    gsIniFile = root->filePath(QStringLiteral("home/Kestrane.INI"));
    return root;
}
