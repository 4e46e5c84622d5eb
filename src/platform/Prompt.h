#pragma once
#include <QFlags>
#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

// Every message box, confirmation, input query and file dialog of the system goes
// through one Prompt. The program installs the Qt one; tests install a scripted one
// that records every text and answers from a queue.

enum class MsgType
{
    Warning,
    Error,
    Information,
    Confirmation,
    Custom
};

enum class ModalResult
{
    None = 0,
    OK = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
    All = 8,
    NoToAll = 9,
    YesToAll = 10
};

enum class Button
{
    OK = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
    All = 0x80,
    NoToAll = 0x100,
    YesToAll = 0x200
};
Q_DECLARE_FLAGS(Buttons, Button)
Q_DECLARE_OPERATORS_FOR_FLAGS(Buttons)

struct PromptRequest
{
    enum class Kind
    {
        Message,   // information with one OK button (ShowMessage)
        Dialog,    // typed dialog with standard buttons (MessageDlg / MessageBox)
        Choice,    // dialog with buttons of its own captions; answer is the index
        Input,     // one line of text (InputQuery)
        OpenFile,  // one existing file
        OpenFiles, // several existing files
        SaveFile,  // a file to write
        Directory  // a folder
    };
    Kind kind = Kind::Message;
    QString caption;
    QString text;
    MsgType type = MsgType::Information;
    Buttons buttons = Button::OK;
    ModalResult defaultButton = ModalResult::None;
    QStringList choices;  // Choice: button captions
    QString value;        // Input: the starting text
    bool secret = false;  // Input: the typed text is not shown (passwords)
    QString filter;       // file dialogs: "Описание (*.csv *.txt)|..." in Qt's ";;" form
    QString directory;    // file dialogs: starting folder
    QString fileName;     // SaveFile: proposed name
    bool centred = false; // centred on the main window (MessageDlgCenter)
};

struct PromptAnswer
{
    ModalResult result = ModalResult::None;
    int choice = -1;   // Choice: index of the pressed button, -1 when closed;
                       // file dialogs: index of the file-type filter picked (from 0)
    QString text;      // Input: the entered text
    QStringList files; // file dialogs: chosen paths (empty = cancelled)
};

class Prompt
{
public:
    virtual ~Prompt() = default;

    // The one routine an implementation provides.
    virtual PromptAnswer ask(const PromptRequest& request) = 0;

    // ShowMessage.
    void showMessage(const QString& text);
    // MessageDlg: typed dialog, returns the pressed button.
    ModalResult messageDlg(const QString& text, MsgType type, Buttons buttons, const QString& caption = {});
    // Application.MessageBox: caption, icon and buttons.
    ModalResult messageBox(const QString& text, const QString& caption, Buttons buttons, MsgType icon,
                           ModalResult defaultButton = ModalResult::None);
    // Modal message with OK and Cancel centred on the main window; true for OK.
    bool confirmCenter(const QString& text, MsgType type = MsgType::Confirmation);
    // Buttons of their own captions; index of the pressed one, -1 when closed.
    int choose(const QString& text, const QString& caption, const QStringList& buttons,
               MsgType type = MsgType::Confirmation);
    // InputQuery: true when confirmed; value then holds the text.
    bool inputQuery(const QString& caption, const QString& label, QString& value);
    // InputQuery whose typed text is masked; true when confirmed, value then holds it.
    bool passwordQuery(const QString& caption, const QString& label, QString& value);
    QString openFile(const QString& caption, const QString& filter, const QString& directory = {});
    QStringList openFiles(const QString& caption, const QString& filter, const QString& directory = {});
    QString saveFile(const QString& caption, const QString& filter, const QString& directory = {},
                     const QString& fileName = {});
    QString selectDirectory(const QString& caption, const QString& directory = {});

private:
    bool query(const QString& caption, const QString& label, QString& value, bool secret);
};

// The installed prompt. Without one installed, the Qt prompt is used.
Prompt& prompt();
// Installs a prompt (not owned); nullptr restores the Qt prompt.
void setPrompt(Prompt* p);

// The program's main window: dialogs belong to it when no other window of the
// program is active.
void setDialogParent(QWidget* w);
QWidget* dialogParent();
// The window a prompt belongs to and is centred on: the window that asks, that is
// the active modal window or else the active window of the program, and the
// dialog parent when none is active. A prompt parented elsewhere would raise that
// other window over the one the user works in.
QWidget* promptParent();

// A note that heads the next message or dialog the program shows, in one box with it:
// a request the user stopped says so, and the caller's own message about the missing
// answer (which names what was not done) follows in the same box rather than in a
// second one. Shown alone once the event loop runs again if no message took it.
void noteBeforeNextMessage(const QString& note);
// The request with the pending note put in front of its text (for messages and
// dialogs; the note is then no longer pending), and the text without escape sequences
// and control characters but line breaks and tabs (withoutEscapes). Prompt's own
// routines apply it; code that builds a message request itself calls it before ask().
PromptRequest& withPendingNote(PromptRequest& request);

// An error that ends an operation: shown as an error box with its text.
void showException(const QString& text);

// A chosen file name with `extension` (".pdf") appended unless it already ends with
// it, in any case.
QString withExtension(const QString& name, const QString& extension);

// Converts a "Text|*.ext|Text2|*.ext2" filter, the form the windows write their
// filters in, into Qt's "Text (*.ext);;Text2 (*.ext2)".
QString qtFilter(const QString& vclFilter);

} // namespace platform
