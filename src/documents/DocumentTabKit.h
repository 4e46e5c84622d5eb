#pragma once
#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QComboBox;
class QDate;
class QDateEdit;
class QIODevice;
class QLineEdit;
class QObject;
class QPushButton;
class QTabWidget;
class QWidget;

namespace platform {
class StringGrid;
}

// The pieces the document tabs are built from: the tab itself, panels of
// labelled controls, date pickers, the rows of file and send buttons, and the
// rules the recipient and buyer INN fields share.
namespace DocumentTabKit {

// Keys the INN fields treat apart from digits.
inline const QChar kBackspace(8);
inline const QChar kCopy(3);
inline const QChar kPaste(22);

// A new last page of `tabs` with its caption.
QWidget* tab(QTabWidget* tabs, const char* name, const QString& caption);
// A date picker with a calendar, shown as dd.MM.yyyy.
QDateEdit* date(QWidget* parent, const char* name);
// A panel holding one row of labelled controls.
QWidget* panel(QWidget* parent, const char* name, std::initializer_list<QWidget*> widgets);
// The small "?" button that opens a TN VED picker.
QPushButton* tnVedButton(QWidget* parent, const char* name, const QString& hint);
// Replaces the items of a list and selects `selected` when it is a position.
void setList(QComboBox* c, const QStringList& items, int selected);
// Shows or hides the tab of `page` in its tab control.
void setTabShown(QWidget* page, bool shown);

// Puts a row at the end of a tab: under its form, or, in a tab of columns, at the
// bottom of its last column (the side column beside a full form).
void appendToTab(QWidget* page, QWidget* row);

// A row of a document tab: the file button at the left edge and the send button
// beside it. The row has no layout, because the direct-exchange switch places and
// sizes the two buttons by pixels.
struct CommandRow
{
    QWidget* row;
    QPushButton* file;
    QPushButton* send;
};
CommandRow commandRow(QWidget* page, const char* fileName, const QString& fileCaption, const char* sendName,
                      int fileWidth = 255, int sendLeft = 256, int sendWidth = 174, int widest = 431);

// Marks `field` as required while a typed key would leave it empty.
void markEmptyOnTyping(QLineEdit* field);
// Marks `field` as required whenever a change leaves it empty.
void markEmptyOnChange(QLineEdit* field, QObject* context);

// The two marketplaces whose acts name the goods.
bool marketplaceInn(const QString& inn);

// Key filter of a recipient or buyer INN: digits only; backspace marks the field
// and empties the name. A key that completes a valid INN of 10 or 12 digits clears
// the mark and fills the name by `nameOf`; a key that completes none marks the
// field and keeps the focus there. Returns the completed valid INN, else empty.
QString innKeyPress(QLineEdit* field, QLineEdit* name, QChar& key,
                    const std::function<QString(const QString&)>& nameOf);

// Fits a column of a document grid: the widest text of its cells in the grid's font,
// plus the grid line width and 15 pixels (an empty column comes out at 16 or 15).
void fitColumn(platform::StringGrid* grid, int col);

// Writes a document file the user named, whole or not at all: a write that fails or is
// killed half way leaves the earlier file as it was and no copy beside it. On failure
// the user is told "Ошибка создания файла" when the file could not be made there (no
// folder, no rights, the name a folder) and `writeFailure` when writing it failed.
bool writeDocumentFile(const QString& name, const QByteArray& bytes, const QString& writeFailure);
// The same, with the bytes put into the file by `write` as it makes them.
bool writeDocumentFile(const QString& name, const std::function<bool(QIODevice&)>& write,
                       const QString& writeFailure);

// Looks a permit document of that kind (its caption), number and issue date up in
// the operator's register: a blank number is marked and asked for; the register's
// answer goes to the report window, a refusal or no answer to a message.
void lookUpPermit(QLineEdit* number, const QString& kind, const QDate& issued);

} // namespace DocumentTabKit
