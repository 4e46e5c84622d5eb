/*
 * Small helpers for the card forms' editors: flattening text to one line, filling and choosing in
 * combo boxes, reading dates, placing a button beside a field, and limiting what can be entered.
 * The largest part is InputBound, an event filter that BoundInput() attaches to a line edit or a
 * memo. It routes pasted and dropped text through put(), which lets a fitting text take the
 * editor's own way, cuts a longer one and refuses non-digits where digits alone are taken.
 * TakeDigitsOnly() and TakesDigitsOnly() share one pattern, by which the filter recognises such an
 * edit.
 */
#include "catalogue/core/NkEditorTools.h"

#include "platform/DateBox.h"
#include "platform/Guarded.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace NkCardKit {

QString OneLine(QString text)
{
    // Characters are replaced one for one, so the length stays the same and a CR LF pair becomes
    // two spaces.
    text.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\\', u'/');
    return text;
}

QString OneLineTrimmed(const QString& text)
{
    // Trimming comes first, so that a closing line break disappears: "A" followed by CR LF gives
    // "A", where OneLine() alone would leave two spaces behind it.
    return OneLine(text.trimmed());
}

void OneLineCells(platform::StringGrid& grid, int rows)
{
    grid.beginUpdate();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < grid.ColCount(); ++c) {
            // Cells that need no change are not written back.
            const QString& text = grid.Cells(c, r);
            if (text.contains(u'\\') || text.contains(u'\n') || text.contains(u'\r'))
                grid.setCells(c, r, OneLine(text));
        }
    grid.endUpdate();
}

void SetItems(QComboBox* box, const QStringList& items, const QString& text)
{
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    // Set last, because filling an empty box can select its first item and show that instead. It
    // has an effect on editable boxes alone.
    box->setEditText(text);
}

// The comparison respects letter case and the earliest match wins. An empty text matches the first
// item; -1 means that no item begins with the text.
int FirstBeginning(const QComboBox* box, const QString& text)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(text))
            return i;
    return -1;
}

QDate DateOf(const QDateEdit* editor)
{
    // At the minimum date an editor with a special value text shows that text instead of a date,
    // so it counts as not filled in. Without such a text the minimum is an ordinary date.
    if (!editor || (editor->date() == editor->minimumDate() && !editor->specialValueText().isEmpty()))
        return {};
    // A DateBox can hold an impossible date as text; editor->date() would then return a date the
    // user did not enter.
    if (auto* box = qobject_cast<const platform::DateBox*>(editor); box && !box->impossibleDate().isEmpty())
        return {};
    return editor->date();
}

QString GtinWithoutLeadingZero(const QString& gtin)
{
    // Takes off one zero at most: "04601234567890" becomes "4601234567890" and "00012345678905"
    // becomes "0012345678905". Texts of another length are returned unchanged.
    return gtin.size() == 14 && gtin.front() == u'0' ? gtin.mid(1) : gtin;
}

void ChooseEqual(QComboBox* box, const QString& text)
{
    // A text that is not in the list gives -1 and clears the choice. Signals are not blocked here,
    // unlike in SetItems(), so handlers of the box run.
    box->setCurrentIndex(box->findText(text));
}

QPushButton* GtinSearchButton(QWidget* parent)
{
    QPushButton* button = platform::controls::button(parent, "sbSearchGTIN", QString());
    button->setIcon(button->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    button->setFixedSize(24, 24);
    button->setToolTip(u"Заполнить реквизиты по ГТИН из Национального каталога"_s);
    return button;
}

// Puts a holder with both widgets into the grid cell the box had, with the same spans. If the
// parent has no grid layout, or the box does not stand directly in it, nothing is moved.
void PlaceBeside(QWidget* box, QWidget* added)
{
    QWidget* holder = box->parentWidget();
    auto* grid = holder ? qobject_cast<QGridLayout*>(holder->layout()) : nullptr;
    const int at = grid ? grid->indexOf(box) : -1;
    if (at < 0)
        return;
    int row = 0, col = 0, rows = 0, cols = 0;
    // The position must be read before removeWidget(), after which the index no longer refers to
    // the box.
    grid->getItemPosition(at, &row, &col, &rows, &cols);
    auto* cell = new QWidget(holder);
    auto* line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    grid->removeWidget(box);
    // Adding the widgets to the line also makes them children of the holder. The stretch of 1
    // gives spare width to the box and not to the added widget.
    line->addWidget(box, 1);
    line->addWidget(added);
    grid->addWidget(cell, row, col, rows, cols);
}

void ChangeTnvedGroup(QComboBox* groups, QComboBox* codes, QComboBox* categories, bool workingTable,
                      const std::function<void(int group)>& fill)
{
    bool ok = false;
    // A group text beginning "6201" gives 6201; when the first four characters are no number,
    // fill() is called with 0.
    int group = groups->currentText().left(4).toInt(&ok);
    if (!ok)
        group = 0;
    fill(group);
    groups->setToolTip(groups->currentText());
    codes->setToolTip(codes->currentText());
    // Lets pending events run before the first entries are chosen below.
    QApplication::processEvents();
    // In working-table mode the code and category stay as fill() and the events left them.
    if (workingTable)
        return;
    if (codes->count() > 0) {
        // The code is set silently and before the category, so that handlers started by the
        // category change already find the first code chosen.
        const QSignalBlocker quiet(codes);
        codes->setCurrentIndex(0);
    }
    if (categories->count() > 0)
        categories->setCurrentIndex(0);
    // Repeated because the code may have changed without a signal since the tip was first set.
    codes->setToolTip(codes->currentText());
}

namespace {
const QRegularExpression& digitsOnly()
{
    // The star lets an empty text pass too, so a field can be cleared.
    static const QRegularExpression digits(u"[0-9]*"_s);
    return digits;
}
} // namespace

void TakeDigitsOnly(QLineEdit* edit)
{
    // The edit is the validator's parent and deletes it; setValidator() itself takes no ownership.
    edit->setValidator(new QRegularExpressionValidator(digitsOnly(), edit));
}

bool TakesDigitsOnly(const QLineEdit* edit)
{
    const auto* validator = qobject_cast<const QRegularExpressionValidator*>(edit->validator());
    // Compares the pattern and not the validator object, so an edit with some other regular
    // expression is not taken for a digits field.
    return validator && validator->regularExpression() == digitsOnly();
}

namespace {

// Keeps an edit or a memo within its bound: what would go past it is cut before it
// goes in, whichever way it comes.
class InputBound : public QObject
{
public:
    // The editor is the parent, so the filter lives as long as it does. One of m_line and m_memo
    // is set and the other null, which BoundInput() checks before creating the filter.
    InputBound(QWidget* editor, int bound, std::function<void(const InputKept&)> told)
        : QObject(editor), m_line(qobject_cast<QLineEdit*>(editor)),
          m_memo(qobject_cast<QPlainTextEdit*>(editor)), m_bound(bound), m_told(std::move(told))
    {
    }

    // Returning true swallows the event; false hands it to the editor, which then acts as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (readOnly())
                return false;
            // Ctrl+V and Shift+Insert alike.
            if (key->matches(QKeySequence::Paste))
                return put(QGuiApplication::clipboard()->text());
            // Typing stops at the bound (an edit's own length stops it already).
            const QString typed = key->text();
            // Keys without printable text, such as Backspace and the arrows, pass even in a full
            // memo. Typing over a selection passes too, because room() counts the selected
            // characters as free.
            return m_memo && !typed.isEmpty() && typed.at(0).isPrint() && room() <= 0;
        }
        case QEvent::MouseButtonRelease: {
            // The middle button pastes the selection where it is let go, where the window
            // system keeps one (X11).
            auto* mouse = static_cast<QMouseEvent*>(event);
            QClipboard* clipboard = QGuiApplication::clipboard();
            if (mouse->button() != Qt::MiddleButton || readOnly() || !clipboard->supportsSelection())
                return false;
            // The cursor is moved first, so that a cut text lands under the pointer and room() no
            // longer counts the old selection.
            if (m_memo)
                m_memo->setTextCursor(m_memo->cursorForPosition(mouse->position().toPoint()));
            return put(clipboard->text(QClipboard::Selection));
        }
        case QEvent::ContextMenu:
            return menu(static_cast<QContextMenuEvent*>(event)->globalPos());
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (readOnly() || !drop->mimeData()->hasText())
                return false;
            // The cursor goes to the drop point before put(), which inserts at the cursor when it
            // has to cut the text.
            const QPoint at = drop->position().toPoint();
            if (m_memo)
                m_memo->setTextCursor(m_memo->cursorForPosition(at));
            else if (m_line && watched == m_line)
                m_line->setCursorPosition(m_line->cursorPositionAt(at));
            // False means that the text fits, and the editor carries out the drop itself.
            if (!put(drop->mimeData()->text()))
                return false;
            // The editor won't see this event, so the drop has to be accepted here.
            drop->acceptProposedAction();
            return true;
        }
        default:
            return false;
        }
    }

private:
    bool readOnly() const { return m_memo ? m_memo->isReadOnly() : !m_line || m_line->isReadOnly(); }

    // The characters the editor holds at most: an edit's own length is at most the bound.
    int bound() const { return m_memo ? m_bound : m_line->maxLength(); }

    // The characters the editor takes still, its selection replaced.
    int room() const
    {
        if (m_memo) {
            // characterCount() includes the closing paragraph mark, so an empty memo counts 1 and
            // one is taken off. With a bound of 100, 98 characters and 5 of them selected, the
            // room is 100 - 98 + 5 = 7.
            const QTextCursor c = m_memo->textCursor();
            return m_bound - (m_memo->document()->characterCount() - 1) +
                   (c.selectionEnd() - c.selectionStart());
        }
        return m_line->maxLength() - int(m_line->text().size()) + int(m_line->selectedText().size());
    }

    void tell(bool refused) const
    {
        if (m_told)
            m_told({bound(), m_line && TakesDigitsOnly(m_line), refused});
    }

    // A text within the room takes the editor's own way in; a longer one goes in cut,
    // and the user hears of it, as of a text with more than digits for an edit that
    // takes digits only, which is refused. False: the editor's own way.
    bool put(QString text)
    {
        // Checked before the length, so that a short text with a space or a letter is refused as
        // well. The comparison is with 0 to 9 because isDigit() would admit digits of other
        // scripts.
        if (m_line && TakesDigitsOnly(m_line) &&
            !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
            tell(true);
            return true;
        }
        // The room is negative when the memo already holds more than the bound, for instance after
        // text was set by code; truncate() needs zero or more.
        const int left = std::max(0, room());
        if (text.size() <= left)
            return false;
        text.truncate(left);
        // A cut may fall inside a surrogate pair. With room for 3, "ab" followed by a two-unit
        // emoji and "c" is cut to "ab" and half the emoji, and the half is dropped.
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
        // Both calls replace the selection, which matches how room() counts it.
        if (m_memo)
            m_memo->insertPlainText(text);
        else
            m_line->insert(text);
        tell(false);
        return true;
    }

    // The paste item of the editor's own menu: a memo's menu names it, an edit's is known
    // by its caption (in the language the edit speaks).
    static QAction* pasteItem(const QMenu& menu)
    {
        if (auto* named = menu.findChild<QAction*>(u"edit-paste"_s))
            return named;
        const QString caption = QLineEdit::tr("&Paste");
        // The caption may be followed by a tab and the shortcut. Requiring the tab keeps out an
        // item whose caption merely starts with the same word.
        for (QAction* item : menu.actions())
            if (item->text() == caption || item->text().startsWith(caption + u'\t'))
                return item;
        return nullptr;
    }

    // The editor's own menu, its paste kept within the bound.
    bool menu(const QPoint& at)
    {
        // The caller owns a standard context menu, so the pointer deletes it once exec() has
        // returned.
        std::unique_ptr<QMenu> menu(m_memo ? m_memo->createStandardContextMenu()
                                           : m_line->createStandardContextMenu());
        if (QAction* paste = pasteItem(*menu)) {
            // Without this the editor's own paste would still run beside the bounded one.
            paste->disconnect();
            connect(paste, &QAction::triggered, this, platform::guarded([this] {
                        if (put(QGuiApplication::clipboard()->text()))
                            return;
                        // Calling paste() directly sends no key event, so the text does not come
                        // through this filter again.
                        if (m_memo)
                            m_memo->paste();
                        else
                            m_line->paste();
                    }));
        }
        menu->exec(at);
        return true;
    }

    QLineEdit* m_line;
    QPlainTextEdit* m_memo;
    int m_bound;
    std::function<void(const InputKept&)> m_told;
};

} // namespace

// Does nothing for a widget that is neither a line edit nor a memo, or for null. `told` may be
// empty; tell() checks it before calling.
void BoundInput(QWidget* editor, int bound, std::function<void(const InputKept&)> told)
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    auto* memo = qobject_cast<QPlainTextEdit*>(editor);
    if (!line && !memo)
        return;
    auto* keeper = new InputBound(editor, bound, std::move(told));
    if (line) {
        // A tighter limit already set is kept: an edit limited to 50 stays at 50 when the bound is
        // 100.
        line->setMaxLength(std::min(line->maxLength(), bound));
        line->installEventFilter(keeper);
    } else {
        memo->installEventFilter(keeper);
        // A memo gets its keys itself but its mouse, drop and context menu events through the
        // viewport, so the filter has to watch both.
        memo->viewport()->installEventFilter(keeper);
    }
}

} // namespace NkCardKit
