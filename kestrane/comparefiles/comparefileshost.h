// What the loading, settings and options-panel modules need of their
// compare-files window: the window's own members (by pointer, so the
// window keeps owning them) and the window routines they call back. The
// window fills one of these when it loads; tests fill it from a fixture.
// Every pointer may be null and every routine empty: a module then skips
// that step.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <memory>

class QAbstractButton;
class QComboBox;
class QWidget;
class clsCompareFileOptions;
class clsRTBDocument;

struct CompareFilesHost
{
    QWidget* window = nullptr;

    // The window's option record; the settings reader replaces it.
    std::shared_ptr<clsCompareFileOptions>* CFO = nullptr;
    clsCompareFileOptions* options() const { return CFO ? CFO->get() : nullptr; }

    bool* bReloadOriginal = nullptr;
    bool* bReloadModified = nullptr;
    bool* bReindexOriginal = nullptr;
    bool* bReindexModified = nullptr;

    // Editor wrappers by EditorCode: 1 All In One, 2 and 3 the Side By Side
    // views, 4 the original and 5 the modified document (index 0 unused).
    std::array<clsRTBDocument*, 6> editors{};

    QComboBox* cbSelectOriginal = nullptr;
    QComboBox* cbSelectModified = nullptr;
    QAbstractButton* cmdReLoadOriginal = nullptr;
    QAbstractButton* cmdLaunchOriginal = nullptr;
    QAbstractButton* cmdReLoadModified = nullptr;
    QAbstractButton* cmdLaunchModified = nullptr;
    QAbstractButton* cmdOptionsForFileType = nullptr;

    // Set by a window whose views nobody sees: takes the text of a side's
    // converted copy at path (true: the original) for the comparison
    // without loading it into the editor, which is left empty. False: the
    // copy is to be loaded into the editor as usual.
    std::function<bool(bool original, const QString& path)> takeUnseenText;

    // Window routines.
    std::function<void(const QString&)> setStatusText; // status-bar panel 3
    std::function<void()> UpdateCaption;
    std::function<bool()> wordWrap; // the check of the Word Wrap item
    std::function<void(bool)> SetWordWrap;
    std::function<void(qint16)> SetSynchType; // shows the scroll locks
    std::function<qint16()> synchType;        // lSynchType
    std::function<void()> Form_Resize;
    std::function<void()> centreVerticalDivider; // lblDividerV left = 0
    std::function<void()> focusOriginalEditor;
    std::function<void()> focusModifiedFileBox;

    void setStatus(const QString& text) const
    {
        if (setStatusText)
            setStatusText(text);
    }
    void updateCaption() const
    {
        if (UpdateCaption)
            UpdateCaption();
    }
    void setBothReloadFlags() const
    {
        if (bReloadOriginal)
            *bReloadOriginal = true;
        if (bReloadModified)
            *bReloadModified = true;
    }
    void setBothReindexFlags() const
    {
        if (bReindexOriginal)
            *bReindexOriginal = true;
        if (bReindexModified)
            *bReindexModified = true;
    }
};
