#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace labels {

// What the print dialog asks: the printer, the number of copies and the pages.
struct LabelPrintSettings
{
    QString printer;
    int copies = 1;
    QString pageNumbers; // "" all pages, else as typed: "1-3", "5", "1,3,5"
};

// The print dialog of the label preview: printer, copies, and all pages, the page
// shown or the pages typed: numbers and ranges "a-b" separated by commas, blanks
// anywhere ("1-3", "5", "1,3,5"). OK stays disabled while there is no printer to
// choose, or while the typed numbers are not of that form or name no page.
class LabelPrintDialog : public QDialog
{
    Q_OBJECT
public:
    // `currentPage` counts from 0 like the preview's pages. The printers offered are
    // `printers`, or the system's when that list is empty; the settings' printer is
    // selected when it is among them, else the system's default printer.
    LabelPrintDialog(const LabelPrintSettings& settings, int currentPage, int pageCount,
                     QWidget* parent = nullptr, const QStringList& printers = {});

    // The choices made; the current page is given as its number (from 1).
    LabelPrintSettings settings() const;

    QComboBox* cbPrinter;
    QSpinBox* seCopies;
    QRadioButton* rbAll;
    QRadioButton* rbCurrent;
    QRadioButton* rbNumbers;
    QLineEdit* edNumbers;
    QDialogButtonBox* buttons;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    void updateOk();

    int m_currentPage;
    int m_pageCount;
};

} // namespace labels
