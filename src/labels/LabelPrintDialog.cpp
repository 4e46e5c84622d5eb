/*
 * Lets the user choose a printer, a number of copies and the pages to print, and hands the choice
 * back as a LabelPrintSettings. The constructor fills the controls from the settings passed in,
 * then connects them, so that a change of printer, page choice or typed numbers runs updateOk(),
 * which decides whether OK can be pressed. Nothing is stored along the way: updateOk() and
 * settings() both read the controls at the moment they are called. The page numbers in the
 * settings count from 1, the current page held here from 0.
 */
#include "labels/LabelPrintDialog.h"
#include "labels/LabelReport.h"
#include "platform/Guarded.h"
#include "platform/Widgets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace labels {

using platform::make;

namespace {

// Whether typed page numbers are well formed and name at least one of the pages.
bool namesPages(const QString& text, int pageCount)
{
    bool wellFormed = false;
    const bool any = !LabelReport::parsePageNumbers(text, pageCount, &wellFormed).empty();
    // Blank text is refused here whatever the parser makes of it, because blank page numbers in
    // the settings mean all pages.
    return wellFormed && any && !text.trimmed().isEmpty();
}

} // namespace

LabelPrintDialog::LabelPrintDialog(const LabelPrintSettings& settings, int currentPage, int pageCount,
                                   QWidget* parent, const QStringList& printers)
    : QDialog(parent), m_currentPage(currentPage), m_pageCount(pageCount)
{
    setWindowTitle(QStringLiteral("Печать"));

    cbPrinter = make<QComboBox>(this, "cbPrinter");
    cbPrinter->addItems(printers.isEmpty() ? QPrinterInfo::availablePrinterNames() : printers);
    int selected = cbPrinter->findText(settings.printer);
    // findText gives -1 for a name not in the list. The choice then falls to the default printer,
    // next to the first entry, and to -1 for an empty list, which keeps OK disabled.
    if (selected < 0)
        selected = cbPrinter->findText(QPrinterInfo::defaultPrinterName());
    cbPrinter->setCurrentIndex(selected >= 0 ? selected : (cbPrinter->count() > 0 ? 0 : -1));
    cbPrinter->setMinimumContentsLength(28);
    cbPrinter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    seCopies = make<QSpinBox>(this, "seCopies");
    seCopies->setRange(1, 999);
    seCopies->setValue(std::clamp(settings.copies, 1, 999));

    auto* pages = new QGroupBox(QStringLiteral("Страницы"), this);
    rbAll = make<QRadioButton>(pages, "rbAll");
    rbAll->setText(QStringLiteral("Все"));
    rbCurrent = make<QRadioButton>(pages, "rbCurrent");
    rbCurrent->setText(QStringLiteral("Текущая"));
    rbNumbers = make<QRadioButton>(pages, "rbNumbers");
    rbNumbers->setText(QStringLiteral("Номера:"));
    edNumbers = make<QLineEdit>(pages, "edNumbers");
    // Limits typing to the characters a page list uses, not to their order: "3-," gets through
    // here and is left to namesPages.
    edNumbers->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9, -]*")), edNumbers));
    rbCurrent->setEnabled(currentPage >= 0 && currentPage < pageCount);

    // A current page chosen earlier comes back as a typed number, since settings() returns it in
    // that form.
    if (settings.pageNumbers.trimmed().isEmpty()) {
        rbAll->setChecked(true);
    } else {
        rbNumbers->setChecked(true);
        edNumbers->setText(settings.pageNumbers);
    }

    auto* numbersRow = new QHBoxLayout;
    numbersRow->addWidget(rbNumbers);
    numbersRow->addWidget(edNumbers, 1);
    auto* pagesLayout = new QVBoxLayout(pages);
    pagesLayout->addWidget(rbAll);
    pagesLayout->addWidget(rbCurrent);
    pagesLayout->addLayout(numbersRow);

    buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Принтер:"), cbPrinter);
    form->addRow(QStringLiteral("Копий:"), seCopies);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(pages);
    layout->addWidget(buttons);
    // Keeps the dialog at the size its contents ask for; the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Typing page numbers means printing those pages.
    connect(edNumbers, &QLineEdit::textEdited, this,
            platform::guarded([this] { rbNumbers->setChecked(true); }));
    connect(edNumbers, &QLineEdit::textChanged, this, platform::guarded(this, &LabelPrintDialog::updateOk));
    for (QRadioButton* rb : {rbAll, rbCurrent, rbNumbers})
        connect(rb, &QRadioButton::toggled, this, platform::guarded(this, &LabelPrintDialog::updateOk));
    connect(cbPrinter, &QComboBox::currentIndexChanged, this,
            platform::guarded(this, &LabelPrintDialog::updateOk));
    // The starting values were set before the connections existed, so OK needs this first update.
    updateOk();
}

void LabelPrintDialog::updateOk()
{
    bool pagesOk = m_pageCount > 0;
    // For all pages or the current one a non-empty document is enough: rbCurrent is disabled when
    // its page is out of range.
    if (rbNumbers->isChecked())
        pagesOk = namesPages(edNumbers->text(), m_pageCount);
    btnOk->setEnabled(pagesOk && cbPrinter->currentIndex() >= 0);
}

LabelPrintSettings LabelPrintDialog::settings() const
{
    LabelPrintSettings s;
    s.printer = cbPrinter->currentText();
    s.copies = seCopies->value();
    // With m_currentPage 0 this gives "1". When rbAll is checked neither branch runs, and
    // pageNumbers stays empty.
    if (rbCurrent->isChecked())
        s.pageNumbers = QString::number(m_currentPage + 1);
    else if (rbNumbers->isChecked())
        s.pageNumbers = edNumbers->text().trimmed();
    return s;
}

} // namespace labels
