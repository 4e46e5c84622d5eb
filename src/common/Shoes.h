#pragma once
#include "platform/FormatSettings.h"

#include <QString>
#include <QStringList>

class ComScanner;

// State shared by the main window's unit with every other window. The main window
// gives it its first values at creation and in its deferred start-up.
namespace Shoes {

extern QString KodTG;               // code of the product group ("lp" at start)
extern bool GruppReady;             // the group switch has run
extern platform::FormatSettings FS; // date format of stored expiry and permit dates
extern bool StopPrint;              // stop request of the package-label job
extern bool XmlGrupp;               // the group allows document files beside direct sending
extern QString SkanBuf;             // input buffer of the COM scanner
extern QStringList* SharedList;     // working list of the document-flow windows
extern ComScanner* ComSkaner;       // the open COM-port scanner
extern bool ComSkanerOn;
extern int SkanerMode;    // 0 add, 1 verify, 2 delete, 3 information, 4 print
extern int SkanerPrint;   // print option of the print mode, 1 or 2
extern bool AndServer;    // phone scanner types into the focused window
extern bool AndBatch;     // a phone-scanner batch is open
extern QString PathMaket; // file of the user label template
extern int PriznakEAN;    // EAN-13 mode 0..3 (4 while SSCC labels print)
extern int EanCol;        // grid column of the EAN-13 mode 3
extern int EanNext;       // record of the label that last took the running EAN-13
extern bool PrintSSCC;    // one-label print mode
extern QString AdminPass; // stored administrator password (its salted hash)
extern QString PathLog;   // print-history file
extern bool UserMaket;    // user label templates were found
extern int SearchRow;     // grid row where the next search starts
extern QString TokenCRPT; // operator token
extern QString TokenDate; // its expiry "dd.mm.yyyy hh:nn:00"
extern bool TrueApiOn;    // direct exchange on
extern QString DataText;  // text buffers of signing
extern QString Signature;
extern QString AuthUUID; // "uuid" of the last auth/key answer
extern QString MCHdINN;  // INN of the organisation chosen under a power of attorney

// Resets every shared value to its state before the main window's creation.
void resetState();

// The program file's own version as "major.minor.release.build".
QString GetFileVersion();

// Text for the workbook writer, which takes UTF-8. Our texts are Unicode already, so
// nothing is lost on the way: a character the single-byte code page lacks survives.
QByteArray AnsiToUtf8Conv(const QString& text);

// Switches a named privilege of the process on; true only when it is held.
bool SetPrivilege(bool enable, const QString& name);

// The required-field colour of an edit, and the normal one.
QColor RequiredColor();
void PaintRequired(class QWidget* w, bool required);

// The operator's action code of a withdrawal reason caption (compared exactly);
// empty for any other caption.
QString PrichinaToCode(const QString& caption);

} // namespace Shoes
