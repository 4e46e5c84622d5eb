#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"
#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QMutex>
#include <QThread>
#include <QtEndian>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Whether a key's name says it holds a secret: tokens, API keys, passwords.
bool holdsSecret(const QString& ident)
{
    const QString name = ident.toLower();
    // A token's date is no secret; the token is.
    if (name.contains(QLatin1String("token")) && !name.contains(QLatin1String("date")))
        return true;
    for (const char* word : {"apikey", "api_key", "api-key", "password", "passwd", "secret"})
        if (name.contains(QLatin1String(word)))
            return true;
    return name.endsWith(QLatin1String("key"));
}

} // namespace

namespace {

// Serialises the read-modify-write of every INI object of the process.
QMutex& writeLock()
{
    static QMutex mutex;
    return mutex;
}

// Serialises the read-modify-write of one INI file across processes: an exclusive
// flock on "<file>.lock" beside it, held from before the file is read until the new
// file is renamed into place. The lock file is removed on release; a writer whose
// lock file was removed or replaced while it waited starts over, so that two writers
// never hold locks on different files.
class FileWriteLock
{
public:
    explicit FileWriteLock(const QString& iniPath)
        : m_threads(&writeLock()), m_path(QFile::encodeName(iniPath + QStringLiteral(".lock")))
    {
        for (;;) {
            m_fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (m_fd < 0) {
                m_error = QString::fromLocal8Bit(std::strerror(errno));
                return;
            }
            int r;
            do
                r = ::flock(m_fd, LOCK_EX);
            while (r != 0 && errno == EINTR);
            if (r != 0) {
                m_error = QString::fromLocal8Bit(std::strerror(errno));
                ::close(m_fd);
                m_fd = -1;
                return;
            }
            struct stat held = {}, named = {};
            if (::fstat(m_fd, &held) == 0 && ::stat(m_path.constData(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                return;
            ::close(m_fd);
        }
    }
    ~FileWriteLock()
    {
        if (m_fd >= 0) {
            ::unlink(m_path.constData());
            ::close(m_fd);
        }
    }
    FileWriteLock(const FileWriteLock&) = delete;
    FileWriteLock& operator=(const FileWriteLock&) = delete;

    bool held() const { return m_fd >= 0; }
    QString error() const { return m_error; }

private:
    QMutexLocker<QMutex> m_threads;
    QByteArray m_path;
    int m_fd = -1;
    QString m_error;
};

// The temporary file of a write; only the holder of the file's lock uses it, so one
// found there is the remains of a writer that was killed and is simply replaced.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* error = nullptr)
{
    return writeFileThrough(path, path + QStringLiteral(".tmp"), bytes, error);
}

enum class Encoding
{
    Cp1251,
    Utf8,
    Utf16Le
};

const char kUtf8Bom[] = "\xEF\xBB\xBF";
const char kUtf16LeBom[] = "\xFF\xFE";

struct Line
{
    enum Kind
    {
        Ignored,
        Blank,
        Comment,
        Section,
        Key
    };
    qsizetype start = 0;     // first byte of the line
    qsizetype next = 0;      // first byte after its terminator
    bool terminated = false; // ends with a line feed
    bool blank = true;       // holds nothing but blanks
    Kind kind = Ignored;
    QString name;  // section or key name, trimmed
    QString value; // key value, trimmed, quotes kept
};

struct SectionRange
{
    int header; // line of "[name]"
    int end;    // first line after the section
};

bool sameName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// A line break would split the line; it becomes a blank.
QString oneLine(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QString cleanName(const QString& s)
{
    return oneLine(s).trimmed();
}

// The profile functions drop one matching pair of enclosing quotes.
QString unquote(const QString& v)
{
    if (v.size() >= 2) {
        const QChar q = v.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && v.back() == q)
            return v.mid(1, v.size() - 2);
    }
    return v;
}

// The names as a profile function lists them into a buffer of `room` characters: each
// name followed by a separator, the list by one more; when they don't fit, the buffer
// ends with the names that fit and the start of the next one.
QStringList fitList(const QStringList& names, int room)
{
    qsizetype total = 1;
    for (const QString& n : names)
        total += n.size() + 1;
    if (total <= room)
        return names;
    QStringList out;
    const qsizetype avail = room - 2;
    qsizetype used = 0;
    for (const QString& n : names) {
        if (used >= avail)
            break;
        if (used + n.size() <= avail) {
            out << n;
        } else {
            out << n.left(avail - used);
            break;
        }
        used += n.size() + 1;
    }
    return out;
}

// One reading of the file: its bytes, split into lines that keep their byte ranges so
// that a write can copy every untouched line unchanged.
class Profile
{
public:
    enum class State
    {
        Missing,
        Loaded,
        Unreadable
    };

    static Profile fromBytes(QByteArray bytes)
    {
        Profile p;
        p.raw = std::move(bytes);
        p.state = State::Loaded;
        p.parse();
        return p;
    }

    static Profile load(const QString& path)
    {
        Profile p;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            if (QFileInfo::exists(path)) {
                p.state = State::Unreadable;
                p.error = f.errorString();
            }
            return p;
        }
        p.raw = f.readAll();
        if (f.error() != QFileDevice::NoError) {
            p.state = State::Unreadable;
            p.error = f.errorString();
            return p;
        }
        p.state = State::Loaded;
        p.parse();
        return p;
    }

    State state = State::Missing;
    QString error;

    // A UTF-16 file with an odd number of bytes is damaged: a write would shift every
    // character after the stray byte, so it is refused.
    bool damaged() const { return encoding == Encoding::Utf16Le && raw.size() % 2 != 0; }
    QByteArray raw;
    Encoding encoding = Encoding::Cp1251;
    std::vector<Line> lines;
    std::vector<SectionRange> sections;

    const SectionRange* findSection(const QString& name) const
    {
        for (const SectionRange& s : sections)
            if (sameName(lines[size_t(s.header)].name, name))
                return &s;
        return nullptr;
    }

    const Line* findKey(const SectionRange& s, const QString& key) const
    {
        for (int i = s.header + 1; i < s.end; ++i) {
            const Line& l = lines[size_t(i)];
            if (l.kind == Line::Key && sameName(l.name, key))
                return &l;
        }
        return nullptr;
    }

    QStringList keyNames(const SectionRange& s) const
    {
        QStringList out;
        for (int i = s.header + 1; i < s.end; ++i) {
            const Line& l = lines[size_t(i)];
            if (l.kind == Line::Key && !l.name.isEmpty())
                out << l.name;
        }
        return out;
    }

    QByteArray encode(const QString& text) const
    {
        switch (encoding) {
        case Encoding::Utf8:
            return text.toUtf8();
        case Encoding::Utf16Le: {
            QByteArray out(text.size() * 2, Qt::Uninitialized);
            for (qsizetype i = 0; i < text.size(); ++i)
                qToLittleEndian<quint16>(text.at(i).unicode(), out.data() + 2 * i);
            return out;
        }
        case Encoding::Cp1251:
            break;
        }
        return toCp1251(text);
    }

    QByteArray crlf() const { return encode(QStringLiteral("\r\n")); }

    // The line "name=value" with its terminator.
    QByteArray keyLine(const QString& name, const QString& value) const
    {
        return encode(name + QLatin1Char('=') + value) + crlf();
    }

    // Appends "[name]" at the end of out (a copy of the file), after an empty line when
    // the file holds anything.
    void appendSection(QByteArray& out, const QString& name) const
    {
        if (!lines.empty()) {
            if (!lines.back().terminated)
                out += crlf();
            if (!lines.back().blank)
                out += crlf();
        }
        out += encode(QLatin1Char('[') + name + QLatin1Char(']')) + crlf();
    }

    qsizetype startOfLine(int index) const
    {
        return index < int(lines.size()) ? lines[size_t(index)].start : raw.size();
    }

private:
    QString decode(qsizetype from, qsizetype to) const
    {
        switch (encoding) {
        case Encoding::Utf8:
            return QString::fromUtf8(raw.constData() + from, to - from);
        case Encoding::Utf16Le: {
            QString s((to - from) / 2, Qt::Uninitialized);
            for (qsizetype i = 0; i < s.size(); ++i)
                s[i] = QChar(qFromLittleEndian<quint16>(raw.constData() + from + 2 * i));
            return s;
        }
        case Encoding::Cp1251:
            break;
        }
        return fromCp1251(QByteArray::fromRawData(raw.constData() + from, to - from));
    }

    void addLine(qsizetype start, qsizetype contentEnd, qsizetype next, bool terminated)
    {
        Line l;
        l.start = start;
        l.next = next;
        l.terminated = terminated;
        const QString t = decode(start, contentEnd).trimmed();
        l.blank = t.isEmpty();
        const int index = int(lines.size());
        if (t.startsWith(QLatin1Char('['))) {
            const qsizetype close = t.indexOf(QLatin1Char(']'), 1);
            l.kind = Line::Section;
            l.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
            if (!sections.empty())
                sections.back().end = index;
            sections.push_back({index, index + 1});
        } else if (sections.empty()) {
            l.kind = Line::Ignored;
        } else if (l.blank) {
            l.kind = Line::Blank;
        } else if (t.startsWith(QLatin1Char(';'))) {
            l.kind = Line::Comment;
        } else {
            l.kind = Line::Key;
            const qsizetype eq = t.indexOf(QLatin1Char('='));
            if (eq < 0) {
                l.name = t;
            } else {
                l.name = t.left(eq).trimmed();
                l.value = t.mid(eq + 1).trimmed();
            }
        }
        lines.push_back(std::move(l));
    }

    void parse()
    {
        qsizetype pos = 0;
        if (raw.startsWith(kUtf8Bom)) {
            encoding = Encoding::Utf8;
            pos = 3;
        } else if (raw.startsWith(kUtf16LeBom)) {
            encoding = Encoding::Utf16Le;
            pos = 2;
        }
        const qsizetype n = raw.size();
        const char* d = raw.constData();
        if (encoding == Encoding::Utf16Le) {
            while (pos < n) {
                qsizetype i = pos;
                while (i + 1 < n && !(d[i] == '\n' && d[i + 1] == 0))
                    i += 2;
                if (i + 1 < n) {
                    addLine(pos, i, i + 2, true);
                    pos = i + 2;
                } else {
                    addLine(pos, n, n, false);
                    pos = n;
                }
            }
        } else {
            while (pos < n) {
                const char* nl = static_cast<const char*>(memchr(d + pos, '\n', size_t(n - pos)));
                if (nl) {
                    const qsizetype i = nl - d;
                    addLine(pos, i, i + 1, true);
                    pos = i + 1;
                } else {
                    addLine(pos, n, n, false);
                    pos = n;
                }
            }
        }
        if (!sections.empty())
            sections.back().end = int(lines.size());
    }
};

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Integer values as the settings files hold them: optional sign, decimal or
// "$"/"0x" hexadecimal, 32 bits.
std::optional<int> toInteger(const QString& text)
{
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == QLatin1Char('0') &&
               (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= s.size())
        return std::nullopt;
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 acc = 0;
    for (; i < s.size(); ++i) {
        const int digit = hexValue(s[i]);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        acc = acc * quint64(base) + quint64(digit);
        if (acc > limit)
            return std::nullopt;
    }
    // Hexadecimal texts fill all 32 bits, as "$FFFFFFFF" gives -1.
    const qint64 value = base == 16 ? qint64(qint32(quint32(acc))) : qint64(acc);
    return int(negative ? -value : value);
}

// Format patterns that also accept one-digit days, months, hours, minutes, seconds.
QString lenient(QString f)
{
    f.replace(QStringLiteral("dd"), QStringLiteral("d"));
    f.replace(QStringLiteral("MM"), QStringLiteral("M"));
    f.replace(QStringLiteral("hh"), QStringLiteral("h"));
    f.replace(QStringLiteral("HH"), QStringLiteral("H"));
    f.replace(QStringLiteral("mm"), QStringLiteral("m"));
    f.replace(QStringLiteral("ss"), QStringLiteral("s"));
    return f;
}

QDate toDate(const QString& text, const FormatSettings& fs)
{
    return QDate::fromString(text.trimmed(), lenient(fs.shortDateFormat));
}

QTime toTime(const QString& text, const FormatSettings& fs)
{
    const QString t = text.trimmed();
    const QString f = lenient(fs.longTimeFormat);
    QTime time = QTime::fromString(t, f);
    if (!time.isValid()) // without seconds
        time = QTime::fromString(t, QString(f).remove(fs.timeSeparator + QStringLiteral("s")));
    return time;
}

QDateTime toDateTime(const QString& text, const FormatSettings& fs)
{
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    const QDate date = toDate(blank < 0 ? t : t.left(blank), fs);
    if (!date.isValid())
        return {};
    if (blank < 0)
        return QDateTime(date, QTime(0, 0));
    const QTime time = toTime(t.mid(blank + 1), fs);
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

std::optional<double> toFloat(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Float values as the settings files hold them: 15 significant digits, fixed
// notation from 0.00001 up to 15 integer digits, otherwise "1,5E20" / "1E-6".
QString formatFloat(double v, QChar decimal)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (v == 0)
        return QStringLiteral("0");
    const QString e = QString::number(std::fabs(v), 'e', 14); // d.dddddddddddddde±xx
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    QString digits = e.left(ePos).remove(QLatin1Char('.'));
    const int exponent = e.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString out = v < 0 ? QStringLiteral("-") : QString();
    if (exponent >= -5 && exponent < 15) {
        QString intPart, frac;
        if (exponent >= 0) {
            intPart = digits.left(exponent + 1);
            intPart += QString(exponent + 1 - intPart.size(), QLatin1Char('0'));
            frac = digits.mid(exponent + 1);
        } else {
            intPart = QStringLiteral("0");
            frac = QString(-exponent - 1, QLatin1Char('0')) + digits;
        }
        out += intPart;
        if (!frac.isEmpty())
            out += decimal + frac;
    } else {
        out += digits.left(1);
        if (digits.size() > 1)
            out += decimal + digits.mid(1);
        out += QLatin1Char('E') + QString::number(exponent);
    }
    return out;
}

} // namespace

// ---- TCustomIniFile ----

TCustomIniFile::TCustomIniFile(const QString& fileName) : FileName(fileName) {}

TCustomIniFile::~TCustomIniFile() = default;

int TCustomIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    const QString text = ReadString(Section, Ident, QString());
    return toInteger(text).value_or(Default);
}

bool TCustomIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    return WriteString(Section, Ident, QString::number(Value));
}

bool TCustomIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

bool TCustomIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    return WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

int TCustomIniFile::ReadBinaryStream(const QString& Section, const QString& Name, QIODevice* Value) const
{
    const QString text = ReadString(Section, Name, QString());
    if (text.isEmpty() || !Value)
        return 0;
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int hi = hexValue(text[i]), lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            break;
        bytes.append(char(hi * 16 + lo));
    }
    const qint64 pos = Value->pos();
    const qint64 written = Value->write(bytes);
    if (!Value->isSequential())
        Value->seek(pos);
    return int(qMax<qint64>(0, written));
}

QDate TCustomIniFile::ReadDate(const QString& Section, const QString& Name, const QDate& Default) const
{
    const QString text = ReadString(Section, Name, QString());
    const QDate d = text.isEmpty() ? QDate() : toDate(text, Formats);
    return d.isValid() ? d : Default;
}

QDateTime TCustomIniFile::ReadDateTime(const QString& Section, const QString& Name,
                                       const QDateTime& Default) const
{
    const QString text = ReadString(Section, Name, QString());
    const QDateTime d = text.isEmpty() ? QDateTime() : toDateTime(text, Formats);
    return d.isValid() ? d : Default;
}

double TCustomIniFile::ReadFloat(const QString& Section, const QString& Name, double Default) const
{
    const QString text = ReadString(Section, Name, QString());
    return text.isEmpty() ? Default : toFloat(text).value_or(Default);
}

QTime TCustomIniFile::ReadTime(const QString& Section, const QString& Name, const QTime& Default) const
{
    const QString text = ReadString(Section, Name, QString());
    const QTime t = text.isEmpty() ? QTime() : toTime(text, Formats);
    return t.isValid() ? t : Default;
}

bool TCustomIniFile::WriteBinaryStream(const QString& Section, const QString& Name, QIODevice* Value)
{
    const QByteArray bytes = Value ? Value->readAll() : QByteArray();
    return WriteString(Section, Name, QString::fromLatin1(bytes.toHex().toUpper()));
}

bool TCustomIniFile::WriteDate(const QString& Section, const QString& Name, const QDate& Value)
{
    return WriteString(Section, Name, Value.toString(Formats.shortDateFormat));
}

bool TCustomIniFile::WriteDateTime(const QString& Section, const QString& Name, const QDateTime& Value)
{
    return WriteString(Section, Name, Value.toString(Formats.dateTimeFormat()));
}

bool TCustomIniFile::WriteFloat(const QString& Section, const QString& Name, double Value)
{
    return WriteString(Section, Name, formatFloat(Value, Formats.decimalSeparator));
}

bool TCustomIniFile::WriteTime(const QString& Section, const QString& Name, const QTime& Value)
{
    return WriteString(Section, Name, Value.toString(Formats.longTimeFormat));
}

bool TCustomIniFile::SectionExists(const QString& Section) const
{
    QStringList keys;
    ReadSection(Section, keys);
    return !keys.isEmpty();
}

bool TCustomIniFile::ValueExists(const QString& Section, const QString& Ident) const
{
    QStringList keys;
    ReadSection(Section, keys);
    const QString name = Ident.trimmed();
    for (const QString& k : std::as_const(keys))
        if (sameName(k, name))
            return true;
    return false;
}

// ---- TProfileIniFile ----

TProfileIniFile::TProfileIniFile(const QString& fileName, Limits limits)
    : TCustomIniFile(fileName), m_limits(limits)
{
}

TProfileIniFile::~TProfileIniFile()
{
    UpdateFile();
}

void TProfileIniFile::UpdateFile() {}

QString TProfileIniFile::ReadString(const QString& Section, const QString& Ident,
                                    const QString& Default) const
{
    const Profile p = Profile::load(FileName);
    QString result = Default;
    if (const SectionRange* s = p.findSection(cleanName(Section)))
        if (const Line* l = p.findKey(*s, cleanName(Ident)))
            result = unquote(l->value);
    return result.left(m_limits.valueChars);
}

bool TProfileIniFile::reportFailure(const QString& reason)
{
    const QString message = QStringLiteral("Unable to write to %1").arg(FileName);
    m_lastError = reason.isEmpty() ? message : message + QStringLiteral(": ") + reason;
    // On the GUI thread the user is told at once, since most callers do not check
    // the result; a worker thread only reports through the result and lastError().
    const QCoreApplication* app = QCoreApplication::instance();
    if (ShowWriteErrors && app && QThread::currentThread() == app->thread())
        showException(message);
    return false;
}

// The file's bytes with the value written: in place when the key exists, else at
// the end of its section, or in a new section at the end of the file.
static QByteArray withValue(const Profile& p, const QString& section, const QString& key,
                            const QString& value)
{
    QByteArray out;
    if (const SectionRange* s = p.findSection(section)) {
        if (const Line* l = p.findKey(*s, key)) {
            // In place, under the name as the file spells it.
            out = p.raw.left(l->start) + p.keyLine(l->name, value) + p.raw.mid(l->next);
        } else {
            int last = s->header;
            for (int i = s->header + 1; i < s->end; ++i)
                if (!p.lines[size_t(i)].blank)
                    last = i;
            const Line& after = p.lines[size_t(last)];
            out = p.raw.left(after.next);
            if (!after.terminated)
                out += p.crlf();
            out += p.keyLine(key, value) + p.raw.mid(after.next);
        }
    } else {
        out = p.raw;
        p.appendSection(out, section);
        out += p.keyLine(key, value);
    }
    return out;
}

bool TProfileIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    return WriteStrings(Section, {{Ident, Value}});
}

// The file the writes replace: the one FileName names through its symbolic links, so
// that a link to a shared file is kept and the file it names changed; empty for a loop
// of links (why is then in `reason`).
static QString writeTarget(const QString& fileName, QString& reason)
{
    const QString file = linkedFile(fileName);
    if (file.isEmpty())
        reason = writeFailureText(fileName, ELOOP);
    return file;
}

// Why a name cannot be written (empty when it can): a section name with "]", or a key
// name with "=" or starting as a section or a comment, would be written as a line
// that never reads back as that key, and each write would add another copy.
static QString refusedName(const QString& section, const QString& ident)
{
    if (section.contains(u']'))
        return QStringLiteral("в имени раздела \"%1\" есть \"]\"").arg(section);
    if (ident.contains(u'=') || ident.startsWith(u'[') || ident.startsWith(u';'))
        return QStringLiteral("имя ключа \"%1\" содержит \"=\" или начинается с \"[\" или \";\"").arg(ident);
    return QString();
}

bool TProfileIniFile::WriteStrings(const QString& Section, const QList<std::pair<QString, QString>>& Values)
{
    const QString section = cleanName(Section);
    for (const auto& [ident, value] : Values)
        if (const QString refused = refusedName(section, cleanName(ident)); !refused.isEmpty())
            return reportFailure(refused);

    QString reason;
    const QString file = writeTarget(FileName, reason);
    if (file.isEmpty())
        return reportFailure(reason);
    const FileWriteLock lock(file);
    if (!lock.held())
        return reportFailure(lock.error());
    Profile p = Profile::load(file);
    if (p.state == Profile::State::Unreadable)
        return reportFailure(p.error);
    if (p.damaged())
        return reportFailure(QStringLiteral("the UTF-16 file has an odd number of bytes"));
    // Before the permissions below can change: a file the user may not change stays so.
    if (!mayChangeFile(file))
        return reportFailure(writeFailureText(file, EACCES));

    bool secret = false;
    for (const auto& [ident, value] : Values) {
        p = Profile::fromBytes(withValue(p, section, cleanName(ident), oneLine(value)));
        secret = secret || (!value.isEmpty() && holdsSecret(ident));
    }
    // A file that receives a token, key or password becomes the user's alone before
    // the value reaches it (the new file takes the old one's permissions).
    if (secret && QFile::exists(file)) {
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
        if ((QFile::permissions(file) & ~(owner | QFile::ReadUser | QFile::WriteUser)) != 0)
            QFile::setPermissions(file, owner);
    }

    QString error;
    if (!replaceFile(file, p.raw, &error))
        return reportFailure(error);
    m_lastError.clear();
    return true;
}

bool TProfileIniFile::AddSection(const QString& Section)
{
    const QString section = cleanName(Section);
    QString reason;
    const QString file = writeTarget(FileName, reason);
    if (file.isEmpty())
        return reportFailure(reason);
    const FileWriteLock lock(file);
    if (!lock.held())
        return reportFailure(lock.error());
    const Profile p = Profile::load(file);
    if (p.state == Profile::State::Unreadable)
        return reportFailure(p.error);
    if (p.damaged())
        return reportFailure(QStringLiteral("the UTF-16 file has an odd number of bytes"));
    if (p.findSection(section))
        return true;
    QByteArray out = p.raw;
    p.appendSection(out, section);
    QString error;
    if (!replaceFile(file, out, &error))
        return reportFailure(error);
    m_lastError.clear();
    return true;
}

bool TProfileIniFile::EraseSection(const QString& Section)
{
    const QString section = cleanName(Section);
    QString reason;
    const QString file = writeTarget(FileName, reason);
    if (file.isEmpty())
        return reportFailure(reason);
    const FileWriteLock lock(file);
    if (!lock.held())
        return reportFailure(lock.error());
    const Profile p = Profile::load(file);
    if (p.state == Profile::State::Unreadable)
        return reportFailure(p.error);
    if (p.damaged())
        return reportFailure(QStringLiteral("the UTF-16 file has an odd number of bytes"));

    QByteArray out;
    qsizetype copied = 0;
    bool found = false;
    for (const SectionRange& s : p.sections) {
        if (!sameName(p.lines[size_t(s.header)].name, section))
            continue;
        found = true;
        const qsizetype from = p.lines[size_t(s.header)].start;
        out += p.raw.mid(copied, from - copied);
        copied = p.startOfLine(s.end);
    }
    if (!found)
        return true;
    out += p.raw.mid(copied);

    QString error;
    if (!replaceFile(file, out, &error))
        return reportFailure(error);
    m_lastError.clear();
    return true;
}

void TProfileIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
    const QString file = linkedFile(FileName);
    if (file.isEmpty())
        return;
    const FileWriteLock lock(file);
    if (!lock.held())
        return;
    const Profile p = Profile::load(file);
    const SectionRange* s = p.findSection(cleanName(Section));
    const Line* l = s ? p.findKey(*s, cleanName(Ident)) : nullptr;
    if (!l || p.damaged())
        return;
    replaceFile(file, p.raw.left(l->start) + p.raw.mid(l->next));
}

void TProfileIniFile::ReadSection(const QString& Section, QStringList& Strings) const
{
    Strings.clear();
    const Profile p = Profile::load(FileName);
    if (const SectionRange* s = p.findSection(cleanName(Section)))
        Strings = fitList(p.keyNames(*s), m_limits.keyListChars);
}

void TProfileIniFile::ReadSections(QStringList& Strings) const
{
    Strings.clear();
    const Profile p = Profile::load(FileName);
    QStringList names;
    QSet<QString> seen;
    for (const SectionRange& s : p.sections) {
        const QString& name = p.lines[size_t(s.header)].name;
        if (!name.isEmpty() && !seen.contains(name.toCaseFolded())) {
            seen.insert(name.toCaseFolded());
            names << name;
        }
    }
    Strings = fitList(names, m_limits.sectionListChars);
}

// "key=value" for every key of a section of a reading, as ReadSectionValues gives them.
static QStringList sectionValues(const Profile& p, const QString& section,
                                 const TProfileIniFile::Limits& limits)
{
    QStringList strings;
    const SectionRange* s = p.findSection(cleanName(section));
    if (!s)
        return strings;
    // The first of duplicate keys gives the value.
    QHash<QString, QString> values;
    for (int i = s->header + 1; i < s->end; ++i) {
        const Line& l = p.lines[size_t(i)];
        if (l.kind == Line::Key && !values.contains(l.name.toCaseFolded()))
            values.insert(l.name.toCaseFolded(), unquote(l.value).left(limits.valueChars));
    }
    const QStringList names = fitList(p.keyNames(*s), limits.keyListChars);
    for (const QString& name : names)
        strings << name + QLatin1Char('=') + values.value(name.toCaseFolded());
    return strings;
}

void TProfileIniFile::ReadSectionValues(const QString& Section, QStringList& Strings) const
{
    Strings = sectionValues(Profile::load(FileName), Section, m_limits);
}

QList<QStringList> TProfileIniFile::ReadSectionValuesOf(const QStringList& Sections) const
{
    const Profile p = Profile::load(FileName);
    QList<QStringList> out;
    out.reserve(Sections.size());
    for (const QString& section : Sections)
        out << sectionValues(p, section, m_limits);
    return out;
}

void removeWriteLeftovers(const QString& path)
{
    if (!QFile::exists(path + QStringLiteral(".tmp")) && !QFile::exists(path + QStringLiteral(".lock")))
        return;
    const FileWriteLock lock(path); // its release removes the lock file
    if (lock.held())
        QFile::remove(path + QStringLiteral(".tmp"));
}

} // namespace platform

MyIniFiles::TIniFile::TIniFile(const QString& FileName)
    : platform::TProfileIniFile(FileName, {32768, 32768, 16384})
{
}

IniFiles::TIniFile::TIniFile(const QString& FileName)
    : platform::TProfileIniFile(FileName, {2047, 16384, 16384})
{
}
