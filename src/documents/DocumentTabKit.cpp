/*
 * Free functions that build and drive the controls of the document tabs and write document files.
 * They keep no state between calls; what they need comes in with the widgets and names passed to
 * them. A row is created as a child of its page first and then put into whatever layout the page
 * has. The required marks work at two moments: the key filters judge a key before the field takes
 * it, while the change handler judges the text that results.
 */
#include "documents/DocumentTabKit.h"

#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "documents/Shipment.h"
#include "platform/AtomicFile.h"
#include "platform/DateBox.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/TextWidth.h"
#include "platform/Widgets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

using namespace Qt::StringLiterals;
using platform::controls::button;

namespace DocumentTabKit {

QWidget* tab(QTabWidget* tabs, const char* name, const QString& caption)
{
    auto* w = platform::make<QWidget>(tabs, name);
    tabs->addTab(w, caption);
    return w;
}

QDateEdit* date(QWidget* parent, const char* name)
{
    auto* d = platform::make<platform::DateBox>(parent, name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(u"dd.MM.yyyy"_s);
    return d;
}

QWidget* panel(QWidget* parent, const char* name, std::initializer_list<QWidget*> widgets)
{
    auto* p = platform::make<QWidget>(parent, name);
    auto* h = new QHBoxLayout(p);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) {
        // The controls exist before the panel does, so each passes to it here and is deleted with
        // it.
        w->setParent(p);
        h->addWidget(w);
    }
    h->addStretch(1);
    return p;
}

QPushButton* tnVedButton(QWidget* parent, const char* name, const QString& hint)
{
    auto* b = button(parent, name, u"?"_s);
    b->setToolTip(hint);
    b->setFixedWidth(28);
    return b;
}

void setList(QComboBox* c, const QStringList& items, int selected)
{
    c->clear();
    c->addItems(items);
    // A position out of range, such as -1 or 3 in a list of three, is skipped, which leaves the
    // choice Qt made while the items were added, by default the first.
    if (selected >= 0 && selected < c->count())
        c->setCurrentIndex(selected);
}

void setTabShown(QWidget* page, bool shown)
{
    // A page's direct parent is the inner stack of the tab control, so the search climbs to the
    // nearest QTabWidget. A null page, or one outside a tab control, changes nothing.
    for (QWidget* p = page ? page->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
            tabs->setTabVisible(tabs->indexOf(page), shown);
            return;
        }
}

void appendToTab(QWidget* page, QWidget* row)
{
    QLayout* layout = page->layout();
    if (!layout)
        layout = new QVBoxLayout(page);
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        form->addRow(row);
        return;
    }
    // Spacers and plain widgets have no layout and are passed over: with two columns and a
    // stretch, index 2 is skipped and the column at index 1 takes the row.
    for (int i = layout->count() - 1; i >= 0; --i)
        if (auto* column = qobject_cast<QVBoxLayout*>(layout->itemAt(i)->layout())) {
            column->addWidget(row);
            return;
        }
    // With no column inside, a box layout takes the row itself; in another kind, such as a grid,
    // the row stays a child of the page without a place.
    if (auto* box = qobject_cast<QBoxLayout*>(layout))
        box->addWidget(row);
}

CommandRow commandRow(QWidget* page, const char* fileName, const QString& fileCaption, const char* sendName,
                      int fileWidth, int sendLeft, int sendWidth, int widest)
{
    auto* row = new QWidget(page);
    row->setFixedHeight(27);
    // Without a layout the row derives no width from its buttons, so it is set here: by default
    // max(255, 256 + 174, 431) + 2 = 433.
    row->setMinimumWidth(std::max({fileWidth, sendLeft + sendWidth, widest}) + 2);
    auto* file = button(row, fileName, fileCaption);
    file->setGeometry(0, 0, fileWidth, 25);
    QPushButton* send = nullptr;
    if (sendName) {
        send = button(row, sendName, u"Отправить в ГИС МТ"_s);
        send->setGeometry(sendLeft, 0, sendWidth, 25);
    }
    return {row, file, send};
}

void markEmptyOnTyping(QLineEdit* field)
{
    platform::routeTypedKeys(field, [field](QChar& key) {
        // The text after the key is worked out in advance: "5" and a backspace leave nothing and
        // set the mark, while "7" typed into an empty field clears it.
        QString after = field->text();
        if (key == kBackspace)
            after.chop(1);
        else
            after += key;
        Shoes::PaintRequired(field, after.isEmpty());
    });
}

void markEmptyOnChange(QLineEdit* field, QObject* context)
{
    // textChanged also reports text set by code, which a key filter does not see.
    QObject::connect(field, &QLineEdit::textChanged, context, platform::guarded([field](const QString& text) {
                         Shoes::PaintRequired(field, text.isEmpty());
                     }));
}

bool marketplaceInn(const QString& inn)
{
    return Shipment::wildberriesInn(inn);
}

// The answer comes back two ways: a nulled `key` drops the character, and the returned INN tells
// the caller that a valid one has just been completed.
QString innKeyPress(QLineEdit* field, QLineEdit* name, QChar& key,
                    const std::function<QString(const QString&)>& nameOf)
{
    if (key == kCopy || key == kPaste)
        return {};
    if (key == kBackspace) {
        Shoes::PaintRequired(field, true);
        name->clear();
        return {};
    }
    const bool digit = key >= u'0' && key <= u'9';
    const QString text = field->text();
    // One more digit completes an INN only from 9 or 11 characters; at other lengths a digit
    // passes without a check.
    if (text.size() != 9 && text.size() != 11) {
        if (!digit)
            key = QChar();
        return {};
    }
    // The INN this key completes; a dropped key completes nothing.
    const QString inn = digit ? text + key : QString();
    if (!digit)
        key = QChar();
    // The digit still goes in when the check fails, so a wrong INN of 10 digits stays in the
    // field, marked, and can be typed on towards 12.
    if (!Shoes::CheckINN(inn)) {
        Shoes::PaintRequired(field, true);
        field->setFocus();
        return {};
    }
    Shoes::PaintRequired(field, false);
    name->setText(nameOf(inn));
    return inn;
}

bool writeDocumentFile(const QString& name, const QByteArray& bytes, const QString& writeFailure)
{
    // A short write counts as a failure, because the result is true only when all the bytes were
    // taken.
    return writeDocumentFile(
        name, [&](QIODevice& to) { return to.write(bytes) == bytes.size(); }, writeFailure);
}

bool writeDocumentFile(const QString& name, const std::function<bool(QIODevice&)>& write,
                       const QString& writeFailure)
{
    if (platform::writeUserFileWith(name, write))
        return true;
    // The cause is judged from the disk after the failure; absolutePath gives a bare file name the
    // current folder.
    const QFileInfo target(name);
    const QFileInfo folder(target.absolutePath());
    const bool notMade = !folder.isDir() || !folder.isWritable() || target.isDir();
    platform::prompt().showMessage(notMade ? QStringLiteral("Ошибка создания файла") : writeFailure);
    return false;
}

void fitColumn(platform::StringGrid* grid, int col)
{
    const int widest = platform::widestAdvance(grid->Cols(col), grid->font());
    // The grid draws lines one pixel wide while it shows them.
    const int lineWidth = grid->showGrid() ? 1 : 0;
    // With a widest text of 84 pixels and the lines shown, the width is 84 + 1 + 15 = 100.
    grid->setColWidths(col, widest + lineWidth + 15);
}

} // namespace DocumentTabKit
