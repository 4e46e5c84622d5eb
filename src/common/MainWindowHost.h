#pragma once
#include "common/AppSettings.h"

#include <QString>

class QWidget;

// The main window itself, for its parts and for the windows that ask it something:
// the parent of their dialogs, its own dialogs, and the requests other windows hand
// it. TMarkirovka implements it.
class TMainWindowHost
{
public:
    TMainWindowHost() = default;
    TMainWindowHost(const TMainWindowHost&) = delete;
    TMainWindowHost& operator=(const TMainWindowHost&) = delete;
    virtual ~TMainWindowHost() = default;

    // The main window: parent of the parts' hidden controls, windows and dialogs.
    virtual QWidget* mainForm() = 0;
    // An open dialog of one file starting in the folder remembered under `folderKey`,
    // which then remembers the chosen file's folder; empty when cancelled.
    virtual QString askFileToOpen(const QString& caption, const QString& filter,
                                  const AppSettings::Key& folderKey) = 0;
    // Asks for a row range of the code grid (numbers from 1) in the range window,
    // which proposes first..last; true, with the chosen range in first and last,
    // when the user confirmed it.
    virtual bool askRowRange(int& first, int& last) = 0;
    // Cancels the GTIN withdrawal of the receipt through the session window.
    virtual void LK_GTIN_RECEIPT_CANCEL(const QString& receiptId) = 0;
    // A code picked in a product group's TN VED picker: into the main window's TN VED
    // edits, each with the hint (the parent node's text, two blanks, the node's text).
    virtual void setPickedTnVed(const QString& code, const QString& hint) = 0;
};
