#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <utility>

#include "platform/FormatSettings.h"

class QIODevice;

namespace platform {

// An INI file with the behaviour of the Windows private-profile functions.
//
// File rules:
// - Section and key names compare without regard to case (Cyrillic too); a key may
//   hold any characters but "=" and line breaks (dates, colons, blanks) and must not
//   begin with "[" or ";" (such a line reads as a section or a comment).
// - Names and values are trimmed of surrounding blanks on read; a value enclosed in a
//   matching pair of double or single quotes loses that pair on read. No escaping.
// - The first of duplicate keys (and the first of duplicate sections) wins; a line
//   without "=" in a section is a key with an empty value; a line whose first
//   non-blank character is ";" is a comment; lines before the first section are ignored.
// - Writing replaces the value of the first matching key in place and keeps every
//   other line byte for byte; a new key goes after the last non-empty line of its
//   section, a new section at the end of the file (after an empty line). Written lines
//   end with CRLF; LF-only and mixed files read the same. A line break inside a
//   written name or value becomes a blank (it would split the line).
// - windows-1251 on disk; a file starting with the UTF-8 byte-order mark is read and
//   written as UTF-8 with the mark, one starting with FF FE as UTF-16LE with the mark.
//   A UTF-16LE file with an odd number of bytes is damaged; writes to it fail.
// - The file is read anew on every call and created by the first write; every write
//   replaces the file atomically through "<file>.tmp", under a lock on "<file>.lock"
//   that serialises the writes of every thread and process, so objects of several
//   threads and programs may write the same file without losing each other's keys.
//
// Typed values: integers are decimal ("0x…" and "$…" read as hexadecimal), booleans
// "1"/"0", dates, times and floats in the object's Formats (the Russian system
// formats unless changed). A value that does not convert gives the default.
//
// ReadBinaryStream/WriteBinaryStream take a QIODevice positioned where the bytes go
// or come from (a QBuffer over a QByteArray will do).
class TCustomIniFile
{
public:
    explicit TCustomIniFile(const QString& fileName);
    virtual ~TCustomIniFile();
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    QString FileName;
    // Formats for dates, times and floats.
    FormatSettings Formats = systemFormats();

    virtual QString ReadString(const QString& Section, const QString& Ident,
                               const QString& Default) const = 0;
    // False when the file could not be written (the failure is shown, see below).
    virtual bool WriteString(const QString& Section, const QString& Ident, const QString& Value) = 0;
    virtual int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    virtual bool WriteInteger(const QString& Section, const QString& Ident, int Value);
    virtual bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    virtual bool WriteBool(const QString& Section, const QString& Ident, bool Value);
    // Decodes a value of hexadecimal digit pairs (up to the first invalid pair) and
    // writes the bytes at the device's position, leaving the position where it was.
    // Returns the number of bytes written (0 for a missing value).
    virtual int ReadBinaryStream(const QString& Section, const QString& Name, QIODevice* Value) const;
    virtual QDate ReadDate(const QString& Section, const QString& Name, const QDate& Default) const;
    virtual QDateTime ReadDateTime(const QString& Section, const QString& Name,
                                   const QDateTime& Default) const;
    virtual double ReadFloat(const QString& Section, const QString& Name, double Default) const;
    virtual QTime ReadTime(const QString& Section, const QString& Name, const QTime& Default) const;
    // Writes the bytes from the device's position to its end as uppercase hexadecimal pairs.
    virtual bool WriteBinaryStream(const QString& Section, const QString& Name, QIODevice* Value);
    virtual bool WriteDate(const QString& Section, const QString& Name, const QDate& Value);
    virtual bool WriteDateTime(const QString& Section, const QString& Name, const QDateTime& Value);
    virtual bool WriteFloat(const QString& Section, const QString& Name, double Value);
    virtual bool WriteTime(const QString& Section, const QString& Name, const QTime& Value);
    // Empties the list and adds every key name of the section.
    virtual void ReadSection(const QString& Section, QStringList& Strings) const = 0;
    // Empties the list and adds every section name.
    virtual void ReadSections(QStringList& Strings) const = 0;
    // Empties the list and adds "key=value" for every key of the section.
    virtual void ReadSectionValues(const QString& Section, QStringList& Strings) const = 0;
    virtual bool EraseSection(const QString& Section) = 0;
    // A failure is ignored.
    virtual void DeleteKey(const QString& Section, const QString& Ident) = 0;
    virtual void UpdateFile() = 0;
    // True when the section holds at least one key; an empty section counts as absent.
    virtual bool SectionExists(const QString& Section) const;
    virtual bool ValueExists(const QString& Section, const QString& Ident) const;

    // The reason of the last failed write, empty when none failed.
    QString lastError() const { return m_lastError; }

protected:
    QString m_lastError;
};

// The profile-file implementation; the two TIniFile classes below differ only in
// their buffer sizes.
class TProfileIniFile : public TCustomIniFile
{
public:
    struct Limits
    {
        int valueChars;       // longest value returned by ReadString; longer ones are cut
        int keyListChars;     // room for the key names of ReadSection (each name plus a separator)
        int sectionListChars; // room for the section names of ReadSections
    };

    TProfileIniFile(const QString& fileName, Limits limits);
    ~TProfileIniFile() override;

    // A failed WriteString or EraseSection shows "Unable to write to <file>" through
    // platform::showException (on the GUI thread) unless this is false.
    bool ShowWriteErrors = true;

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const override;
    bool WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
    // Writes several values of one section in one replacement of the file: either all
    // of them reach the file or none does.
    bool WriteStrings(const QString& Section, const QList<std::pair<QString, QString>>& Values);
    void ReadSection(const QString& Section, QStringList& Strings) const override;
    void ReadSections(QStringList& Strings) const override;
    void ReadSectionValues(const QString& Section, QStringList& Strings) const override;
    // ReadSectionValues of several sections from one reading of the file: one list
    // per section asked for, in that order (empty for a missing section).
    QList<QStringList> ReadSectionValuesOf(const QStringList& Sections) const;
    bool EraseSection(const QString& Section) override;
    void DeleteKey(const QString& Section, const QString& Ident) override;
    // Nothing to flush: every write is already on disk.
    void UpdateFile() override;

    // Appends an empty section when the file has none of that name (the registry
    // stand-in creates keys without values this way).
    bool AddSection(const QString& Section);

    const Limits& limits() const { return m_limits; }

private:
    bool reportFailure(const QString& reason);

    Limits m_limits;
};

// Removes what a writer of the file that was killed left beside it (its temporary
// "<file>.tmp" and its lock "<file>.lock"), under the file's lock, so that a writer
// still at work is waited for and never disturbed.
void removeWriteLeftovers(const QString& path);

} // namespace platform

// The INI class of the main window's unit: values up to 32 768 characters, key names
// listed into 32 768 characters and section names into 16 384.
namespace MyIniFiles {
using platform::TCustomIniFile;
class TIniFile : public platform::TProfileIniFile
{
public:
    explicit TIniFile(const QString& FileName);
};
} // namespace MyIniFiles

// The standard INI class: values up to 2 047 characters, key and section names listed
// into 16 384 characters.
namespace IniFiles {

using platform::TCustomIniFile;
class TIniFile : public platform::TProfileIniFile
{
public:
    explicit TIniFile(const QString& FileName);
};
} // namespace IniFiles
