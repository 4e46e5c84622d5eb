#pragma once
#include <QString>
#include <QStringList>

// The footwear materials dictionary "ShoesMatter.ini": every material saved with a
// card becomes a section of that name, in the order of first use; the section names
// are the completion list of the three material boxes. Nothing removes a material.
//
// A section name cannot hold "]" or a line break, keeps no surrounding blanks and
// no character the file's code page lacks, so such characters (and "%", which opens
// an escape) are written as "%" and four hex digits of the UTF-16 unit; a material
// reads back exactly as it was saved.
namespace ShoesMatter {

// The section name of a material, and the material of a section name.
QString escape(const QString& material);
QString unescape(const QString& section);

// Appends each material whose trimmed text is not empty and that is not yet in the
// dictionary (the same text in another case counts as present, as the file's
// sections compare without case). False when the file could not be written.
bool save(const QStringList& materials);

// The dictionary's materials in the file's order; empty when there is no file.
QStringList read();

} // namespace ShoesMatter
