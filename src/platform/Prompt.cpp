/*
 * Turns each kind of question to the user into a PromptRequest and passes it to ask() on the
 * prompt in use: the one set with setPrompt, or a static QtPrompt. Message and dialog requests
 * first go through withPendingNote, which cleans their text and puts a waiting note in front. File
 * requests share fileRequest, which fills in the starting folder. The functions at the end adapt
 * file names and filter texts for the dialogs.
 */
#include "platform/Prompt.h"

#include "platform/DisplayText.h"
#include "platform/Home.h"
#include "platform/QtPrompt.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

namespace platform {

namespace {
Prompt* g_prompt = nullptr;
// Becomes null when the widget is destroyed, so dialogParent() never returns a dangling pointer.
QPointer<QWidget> g_parent;
QString g_note;
} // namespace

// Keeps one note, a newer one replacing the older, for the next message or dialog to show. The
// timer covers the case where no such box comes first: once the event loop runs, the note is shown
// in a box of its own.
void noteBeforeNextMessage(const QString& note)
{
    // A note still waiting had its turn here already, so no second timer is started for its
    // replacement.
    const bool posted = !g_note.isEmpty();
    g_note = note;
    if (posted || !QCoreApplication::instance())
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        // A box shown in the meantime has taken the note and cleared it; then nothing is left to
        // show. Otherwise the empty message text makes withPendingNote use the note alone.
        if (!g_note.isEmpty())
            prompt().showMessage(QString());
    });
}

PromptRequest& withPendingNote(PromptRequest& request)
{
    // Other kinds return untouched and leave the note waiting, so a file dialog or an input box
    // does not use it up.
    if (request.kind != PromptRequest::Kind::Message && request.kind != PromptRequest::Kind::Dialog)
        return request;
    // A box may carry text from outside (a server's answer): nothing in it reaches the
    // screen as a terminal command or a control character, but the BEL the system's
    // own lists use as their bullet.
    request.text = withoutEscapes(request.text, true);
    if (g_note.isEmpty())
        return request;
    request.text = request.text.isEmpty() ? g_note : g_note + QStringLiteral("\r\n") + request.text;
    // Cleared before the request is asked, so the note appears in one box only.
    g_note.clear();
    return request;
}

Prompt& prompt()
{
    // Built on the first call, even when another prompt is installed.
    static QtPrompt qtPrompt;
    return g_prompt ? *g_prompt : qtPrompt;
}

void setPrompt(Prompt* p)
{
    g_prompt = p;
}
void setDialogParent(QWidget* w)
{
    g_parent = w;
}
QWidget* dialogParent()
{
    return g_parent.data();
}
QWidget* promptParent()
{
    // A modal widget goes before the active window, and pop-ups and tooltips are passed over. The
    // widget set with setDialogParent is the last resort and may be null.
    for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (w && w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            return w;
    return g_parent.data();
}

void Prompt::showMessage(const QString& text)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Message;
    r.text = text;
    ask(withPendingNote(r));
}

ModalResult Prompt::messageDlg(const QString& text, MsgType type, Buttons buttons, const QString& caption)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Dialog;
    r.text = text;
    r.type = type;
    r.buttons = buttons;
    r.caption = caption;
    return ask(withPendingNote(r)).result;
}

ModalResult Prompt::messageBox(const QString& text, const QString& caption, Buttons buttons, MsgType icon,
                               ModalResult defaultButton)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Dialog;
    r.text = text;
    r.caption = caption;
    r.type = icon;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return ask(withPendingNote(r)).result;
}

bool Prompt::confirmCenter(const QString& text, MsgType type)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Dialog;
    r.text = text;
    r.type = type;
    r.buttons = Buttons(Button::OK) | Button::Cancel;
    r.centred = true;
    // Any answer other than OK counts as a refusal.
    return ask(withPendingNote(r)).result == ModalResult::OK;
}

int Prompt::choose(const QString& text, const QString& caption, const QStringList& buttons, MsgType type)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Choice;
    r.text = text;
    r.caption = caption;
    r.choices = buttons;
    r.type = type;
    // Asked without withPendingNote: the text goes out as given and a waiting note stays for a
    // later box.
    return ask(r).choice;
}

bool Prompt::inputQuery(const QString& caption, const QString& label, QString& value)
{
    return query(caption, label, value, false);
}

bool Prompt::passwordQuery(const QString& caption, const QString& label, QString& value)
{
    return query(caption, label, value, true);
}

bool Prompt::query(const QString& caption, const QString& label, QString& value, bool secret)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Input;
    r.caption = caption;
    r.text = label;
    r.secret = secret;
    if (!secret) // a secret is never shown back, not even the caller's
        r.value = value;
    const PromptAnswer a = ask(r);
    // On any result but OK the caller's value keeps what it held before.
    if (a.result != ModalResult::OK)
        return false;
    value = a.text;
    return true;
}

static PromptAnswer fileRequest(Prompt& p, PromptRequest::Kind kind, const QString& caption,
                                const QString& filter, const QString& directory, const QString& fileName = {})
{
    PromptRequest r;
    r.kind = kind;
    r.caption = caption;
    r.filter = filter;
    // Without a folder of its own a dialog opens in the program's home, not in
    // whatever folder the process was started from.
    r.directory = directory.isEmpty() ? homeDir() : directory;
    r.fileName = fileName;
    return p.ask(r);
}

QString Prompt::openFile(const QString& caption, const QString& filter, const QString& directory)
{
    const auto a = fileRequest(*this, PromptRequest::Kind::OpenFile, caption, filter, directory);
    // value(0) gives an empty string when the list has no file, so callers test for that instead
    // of an index.
    return a.files.value(0);
}

QStringList Prompt::openFiles(const QString& caption, const QString& filter, const QString& directory)
{
    return fileRequest(*this, PromptRequest::Kind::OpenFiles, caption, filter, directory).files;
}

QString Prompt::saveFile(const QString& caption, const QString& filter, const QString& directory,
                         const QString& fileName)
{
    return fileRequest(*this, PromptRequest::Kind::SaveFile, caption, filter, directory, fileName)
        .files.value(0);
}

QString Prompt::selectDirectory(const QString& caption, const QString& directory)
{
    return fileRequest(*this, PromptRequest::Kind::Directory, caption, {}, directory).files.value(0);
}

void showException(const QString& text)
{
    prompt().messageDlg(text, MsgType::Error, Button::OK);
}

QString withExtension(const QString& name, const QString& extension)
{
    // The extension is given with its dot. With ".csv", "a.CSV" stays as it is and "a.txt" becomes
    // "a.txt.csv".
    return name.endsWith(extension, Qt::CaseInsensitive) ? name : name + extension;
}

namespace {
// The masks of a filter, however they are separated (";", "," or blanks).
QStringList patternsOf(const QString& masks)
{
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    return masks.split(separators, Qt::SkipEmptyParts);
}
} // namespace

// Converts description and mask pairs separated by "|" into Qt's form: "CSV files
// (*.csv)|*.csv|All|*.*" becomes "CSV files (*.csv);;All (*.*)". A text without "|" is returned
// unchanged.
QString qtFilter(const QString& vclFilter)
{
    if (!vclFilter.contains(QLatin1Char('|')))
        return vclFilter;
    const QStringList parts = vclFilter.split(QLatin1Char('|'));
    QStringList out;
    // Steps over whole pairs; a last description with no masks after it is left out.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList maskList = patternsOf(parts[i + 1]);
        const QString tail = QLatin1Char('(') + maskList.join(QLatin1Char(' ')) + QLatin1Char(')');
        const QString text = parts[i].trimmed();
        // The description often repeats the masks in brackets already ("(*.csv, *.txt)");
        // Qt shows the masks it is given, so such a repetition is dropped. Other
        // brackets belong to the description and stay.
        const qsizetype open = text.lastIndexOf(QLatin1Char('('));
        // Compared as split lists, so "(*.csv, *.txt)" matches the masks "*.csv;*.txt" despite the
        // different separators, though the order must agree. "Report (old)" with "*.rpt" does not
        // match and becomes "Report (old) (*.rpt)".
        if (text.endsWith(QLatin1Char(')')) && open >= 0 &&
            patternsOf(text.mid(open + 1, text.size() - open - 2)) == maskList)
            out << text.left(open).trimmed() + QLatin1Char(' ') + tail;
        else
            out << text + QLatin1Char(' ') + tail;
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace platform
