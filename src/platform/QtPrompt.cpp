/*
 * Shows a PromptRequest as a modal Qt dialog and waits for the user's answer. QtPrompt::ask picks
 * the dialog by the request's kind: a message box filled from the button table, a one-line input
 * or one of Qt's file dialogs. Message, choice and input requests return from their own case,
 * while the file kinds leave the switch for a shared ending that derives OK or Cancel from the
 * list of paths. For the whole call a key filter on the application drops keys that were already
 * down when the dialog came up.
 */
#include "platform/QtPrompt.h"

#include "platform/Home.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

namespace platform {

namespace {

// Ties a request's button flag to the result, caption and Qt role of its push button. The captions
// are UTF-8 and have to be decoded as such.
struct ButtonKind
{
    Button flag;
    ModalResult result;
    const char* text;
    QMessageBox::ButtonRole role;
};

// Buttons are added in this order, and QMessageBox then places them by role in the platform's
// layout. A flag without a row here gets no button.
const ButtonKind kButtons[] = {
    {Button::Yes, ModalResult::Yes, "Да", QMessageBox::YesRole},
    {Button::No, ModalResult::No, "Нет", QMessageBox::NoRole},
    {Button::OK, ModalResult::OK, "OK", QMessageBox::AcceptRole},
    {Button::Cancel, ModalResult::Cancel, "Отмена", QMessageBox::RejectRole},
    {Button::Abort, ModalResult::Abort, "Прервать", QMessageBox::RejectRole},
    {Button::Retry, ModalResult::Retry, "Повтор", QMessageBox::AcceptRole},
    {Button::Ignore, ModalResult::Ignore, "Пропустить", QMessageBox::AcceptRole},
    {Button::All, ModalResult::All, "Все", QMessageBox::AcceptRole},
    {Button::NoToAll, ModalResult::NoToAll, "Нет для всех", QMessageBox::NoRole},
    {Button::YesToAll, ModalResult::YesToAll, "Да для всех", QMessageBox::YesRole},
};

QMessageBox::Icon iconOf(MsgType t)
{
    switch (t) {
    case MsgType::Warning:
        return QMessageBox::Warning;
    case MsgType::Error:
        return QMessageBox::Critical;
    case MsgType::Information:
        return QMessageBox::Information;
    case MsgType::Confirmation:
        return QMessageBox::Question;
    case MsgType::Custom:
        return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// A caption in the request wins; otherwise the type names the box, and Custom falls back to the
// application's name.
QString captionOf(const PromptRequest& r)
{
    if (!r.caption.isEmpty())
        return r.caption;
    switch (r.type) {
    case MsgType::Warning:
        return QStringLiteral("Предупреждение");
    case MsgType::Error:
        return QStringLiteral("Ошибка");
    case MsgType::Information:
        return QStringLiteral("Информация");
    case MsgType::Confirmation:
        return QStringLiteral("Подтверждение");
    case MsgType::Custom:
        break;
    }
    return QApplication::applicationName();
}

void centre(QWidget* dialog)
{
    QWidget* parent = promptParent();
    if (!parent)
        return;
    // A box not yet shown has no final size, so it is laid out first; the offset of half its width
    // and height depends on that.
    dialog->adjustSize();
    const QRect pr = parent->frameGeometry();
    dialog->move(pr.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

// A box takes the keys pressed in it, not the ones pressed before it showed: a key held
// down as the box came up (the user typing into the window under it, Enter or Space
// held) was meant for that window, and its repeats and its release go nowhere, so it
// neither answers the box nor types into it.
class KeysPressedHere : public QObject
{
public:
    // On the application object the filter sees an event before the widget it is meant for, which
    // lets it hold keys back from the dialog.
    KeysPressedHere() { QCoreApplication::instance()->installEventFilter(this); }
    ~KeysPressedHere() override { QCoreApplication::instance()->removeEventFilter(this); }
    KeysPressedHere(const KeysPressedHere&) = delete;
    KeysPressedHere& operator=(const KeysPressedHere&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // A press asks the shortcuts first (ShortcutOverride), then comes as itself.
        if (type != QEvent::KeyRelease && !key->isAutoRepeat())
            m_pressed.insert(key->key());
        // With Enter held since before the box, its repeats are not in the set and are dropped, as
        // is its release. Once pressed anew, Enter is recorded and passes, release included.
        if (m_pressed.contains(key->key()))
            return false;
        if (type == QEvent::ShortcutOverride)
            event->accept(); // taken, so that no shortcut fires either
        return true;
    }

private:
    QSet<int> m_pressed;
};

// Position of the picked type in the ";;" list: with "A (*.a);;B (*.b)" and "B (*.b)" picked it is
// 1. No pick, or one that is not in the list, gives -1.
int filterIndex(const QString& filter, const QString& selected)
{
    if (selected.isEmpty())
        return -1;
    return int(filter.split(QStringLiteral(";;")).indexOf(selected));
}

} // namespace

// Searches the brackets at the end of the text, or the whole text when there are none. The pattern
// wants word characters after "*.", so "*.*" yields an empty string and the save dialog then adds
// no suffix.
QString defaultSuffix(const QString& qtFilter)
{
    static const QRegularExpression masks(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    static const QRegularExpression mask(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch list = masks.match(qtFilter);
    const QRegularExpressionMatch m = mask.match(list.hasMatch() ? list.captured(1) : qtFilter);
    return m.hasMatch() ? m.captured(1) : QString();
}

PromptAnswer QtPrompt::ask(const PromptRequest& request)
{
    // A file dialog without a folder of its own opens in the program's home, not in
    // whatever folder the process was started from.
    PromptRequest r = request;
    if (r.directory.isEmpty())
        r.directory = homeDir();
    PromptAnswer a;
    QWidget* parent = promptParent();
    // Has to outlive the dialog, so it is a local of the whole call and not of one case.
    const KeysPressedHere keys;
    using K = PromptRequest::Kind;
    switch (r.kind) {
    case K::Message:
    case K::Dialog: {
        QMessageBox box(iconOf(r.kind == K::Message ? MsgType::Custom : r.type), captionOf(r), r.text,
                        QMessageBox::NoButton, parent);
        // Every message is plain text: a server's page in it is shown, never rendered.
        box.setTextFormat(Qt::PlainText);
        std::vector<std::pair<QAbstractButton*, ModalResult>> map;
        // A plain message has its one OK button whatever flags the request carries.
        const Buttons buttons = r.kind == K::Message ? Buttons(Button::OK) : r.buttons;
        for (const auto& kind : kButtons) {
            if (buttons.testFlag(kind.flag)) {
                QPushButton* b = box.addButton(QString::fromUtf8(kind.text), kind.role);
                map.emplace_back(b, kind.result);
                // None matches no row of the table, so without a requested default the choice is
                // left to QMessageBox.
                if (kind.result == r.defaultButton)
                    box.setDefaultButton(b);
            }
        }
        if (r.centred)
            centre(&box);
        box.exec();
        // Stands when the box is closed without one of the listed buttons.
        a.result = ModalResult::Cancel;
        for (const auto& [b, res] : map)
            if (box.clickedButton() == b)
                a.result = res;
        // A box with OK alone offers nothing to decline, so closing it counts as OK.
        if (!box.clickedButton() && buttons == Buttons(Button::OK))
            a.result = ModalResult::OK;
        return a;
    }
    case K::Choice: {
        QMessageBox box(iconOf(r.type), captionOf(r), r.text, QMessageBox::NoButton, parent);
        box.setTextFormat(Qt::PlainText);
        std::vector<QAbstractButton*> bs;
        for (const QString& c : r.choices)
            bs.push_back(box.addButton(c, QMessageBox::ActionRole));
        centre(&box);
        box.exec();
        // Closing the box leaves the choice at -1. The result stays None for this kind, so callers
        // must look at the choice.
        for (size_t i = 0; i < bs.size(); ++i)
            if (box.clickedButton() == bs[i])
                a.choice = int(i);
        return a;
    }
    case K::Input: {
        bool ok = false;
        const QString t = QInputDialog::getText(
            parent, r.caption, r.text, r.secret ? QLineEdit::Password : QLineEdit::Normal, r.value, &ok);
        // The text is empty after a cancel, so ok is what tells that from an empty text the user
        // confirmed.
        a.result = ok ? ModalResult::OK : ModalResult::Cancel;
        a.text = t;
        return a;
    }
    case K::OpenFile: {
        QString selected;
        // The converted filter is kept because Qt reports the picked type as a piece of this
        // string, and filterIndex looks it up there.
        const QString filter = qtFilter(r.filter);
        const QString f = QFileDialog::getOpenFileName(parent, r.caption, r.directory, filter, &selected);
        if (!f.isEmpty())
            a.files << f;
        a.choice = filterIndex(filter, selected);
        break;
    }
    case K::OpenFiles: {
        QString selected;
        const QString filter = qtFilter(r.filter);
        a.files = QFileDialog::getOpenFileNames(parent, r.caption, r.directory, filter, &selected);
        a.choice = filterIndex(filter, selected);
        break;
    }
    case K::SaveFile: {
        const QString filter = qtFilter(r.filter);
        // Folder and proposed name travel in one start path.
        const QString start = r.fileName.isEmpty() ? r.directory : QDir(r.directory).filePath(r.fileName);
        QFileDialog dialog(parent, r.caption, start, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without its extension gets the chosen type's before the dialog
        // asks about overwriting, so the question is about the file that is written.
        dialog.setDefaultSuffix(defaultSuffix(filter.section(QStringLiteral(";;"), 0, 0)));
        // Follows the type as the user changes it; otherwise a file of the second type would get
        // the first one's extension.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& f) { dialog.setDefaultSuffix(defaultSuffix(f)); });
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            a.files << dialog.selectedFiles().constFirst();
        a.choice = filterIndex(filter, dialog.selectedNameFilter());
        break;
    }
    case K::Directory: {
        const QString d = QFileDialog::getExistingDirectory(parent, r.caption, r.directory);
        if (!d.isEmpty())
            a.files << d;
        break;
    }
    }
    // Reached by the file kinds alone, for which an empty list means that the user cancelled.
    a.result = a.files.isEmpty() ? ModalResult::Cancel : ModalResult::OK;
    return a;
}

} // namespace platform
