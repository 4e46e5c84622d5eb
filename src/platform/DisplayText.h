#pragma once
#include <QString>

// Text from outside (a server's answer, a file) made fit for a message box: what a
// terminal would take as a command goes whole, and a web page is shown as its words.
namespace platform {

// The text without terminal escape sequences and without control characters but
// line breaks and tabs. A sequence goes whole, never leaving its tail ("[2J", "]0;title")
// in the text: ESC "[" with its parameters up to the final character (CSI, also as
// the one character U+009B), ESC "]", "P", "X", "^" or "_" with its string up to BEL,
// ESC "\" or the end of the line (also as U+009D, U+0090, U+0098, U+009E, U+009F), ESC
// with intermediate characters ("!" to "/") and a final one, and ESC with one
// character from "0" to "~". An ESC before anything else goes alone. With `keepBell`
// a BEL that ends no string stays: the system's own messages use it as a list bullet.
QString withoutEscapes(const QString& text, bool keepBell = false);

// A control character other than a line break or a tab.
bool isStrayControl(char32_t c);

// A character that shows nothing yet changes how the text around it reads, or shows
// no word of the text: every format character by its Unicode category (the direction
// marks, embeddings, overrides and isolates, the zero-width characters and joiners, the
// byte-order mark, the soft hyphen, the tag characters, the prepended number signs of
// Arabic and Syriac and the like), the line and paragraph separators, the private-use
// characters, the surrogates and the unassigned code points; and, being ignored when
// shown though not of that category, the combining grapheme joiner, the Hangul
// fillers, the Khmer inherent vowels, the variation selectors (Mongolian ones too) and
// the object replacement character. A text from outside that holds one can show the
// user other words than it sends ("exe.txt" for "txt.exe"), or a blank name.
bool isInvisible(char32_t c);

// The text without invisible characters (isInvisible) and without control characters
// but line breaks and tabs: the one rule for text crossing the program's edge, taken in
// from a service or sent out to one. A text that holds none comes back as it is.
QString withoutInvisible(const QString& text);

// A text from outside as the program keeps it: without invisible and control characters
// (withoutInvisible) and cut to maxChars, a pair of surrogates kept whole or not at all.
// `length` gets the length it had when it was cut, else 0.
QString boundedText(const QString& text, qsizetype maxChars, qsizetype* length = nullptr);

// The number, a blank and the word form: `many` when |number| % 100 lies in 11..19,
// else `one` for a last digit 1, `few` for 2, 3 or 4, `many` otherwise ("1 заказ",
// "3 заказа", "11 заказов").
QString PluralRu(qint64 number, const QString& one, const QString& few, const QString& many);

// Whether the text is markup (an HTML or XML page): its first character that is no
// blank is "<".
bool looksLikeMarkup(const QString& text);

// The words of an HTML page as one line: the head, scripts, styles and comments
// dropped, every tag a blank, the common entities and numeric references decoded,
// runs of blanks, line breaks and separators one blank; control and invisible characters
// (isInvisible), written or referenced ("&#7;", "&#x202E;"), dropped. A page without words in its body gives
// its title. Reads at most the first `maxChars` characters of the page.
QString pageText(const QString& page, qsizetype maxChars = 256 * 1024);

} // namespace platform
