/*
 * Sorts the lines of a rendered report into a two-level item model in one pass, keeping line
 * numbers instead of copies for the lower level. build() fills m_documents inside a model reset,
 * index() and parent() translate between rows and internal ids, and data() and childTexts() fetch
 * a line's text from the report on demand. The report must therefore keep its lines in place until
 * the next build() or clear().
 */
#include "fiscal/ReportTree.h"

#include "fiscal/FiscalReport.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace FileCRPT {

ReportTree::ReportTree(QObject* parent) : QAbstractItemModel(parent) {}

void ReportTree::clear()
{
    beginResetModel();
    m_documents.clear();
    m_report = nullptr;
    endResetModel();
}

void ReportTree::build(const ReportLines* report)
{
    beginResetModel();
    m_documents.clear();
    m_report = report;
    const QString separator = separatorLine();
    bool afterSeparator = false;
    for (int i = 0; i < report->size(); ++i) {
        const QStringView line = report->view(i);
        if (line.isEmpty())
            continue;
        if (line == separator) {
            // Empty lines leave the flag set, so the first non-empty line after a separator opens
            // a document even with blanks between them. Lines before the first separator belong to
            // no document and are dropped.
            afterSeparator = true;
            continue;
        }
        if (afterSeparator) {
            // "Документ:" keeps two blanks of the label's padding before the title.
            m_documents.push_back({line.toString().remove(11, 28), {}});
        } else if (!m_documents.empty()) {
            Document& doc = m_documents.back();
            doc.lines.push_back(i);
            // The value is taken from character 38 on. Several such lines in one document all add
            // to its text, and a shorter line adds nothing.
            if (line.contains(u"Дата, время"_s))
                doc.text += line.mid(std::min<qsizetype>(38, line.size()));
        }
        afterSeparator = false;
    }
    endResetModel();
}

QString ReportTree::documentText(int document) const
{
    return m_documents.at(size_t(document)).text;
}

QStringList ReportTree::childTexts(int document) const
{
    QStringList texts;
    for (int line : m_documents.at(size_t(document)).lines)
        texts += m_report->at(line);
    return texts;
}

// A document node has the internal id 0, a line node its document's number plus one.
QModelIndex ReportTree::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(m_documents.size()) ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0)
        return {};
    const Document& doc = m_documents[size_t(parent.row())];
    // Row 4 of document 2 gets the id 3, from which parent() gives back row 2 with the id 0.
    // Without the added one, the lines of document 0 would pass for document nodes.
    return row < int(doc.lines.size()) ? createIndex(row, 0, quintptr(parent.row()) + 1) : QModelIndex();
}

QModelIndex ReportTree::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int ReportTree::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_documents.size());
    if (parent.internalId() != 0)
        return 0;
    return int(m_documents[size_t(parent.row())].lines.size());
}

int ReportTree::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant ReportTree::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    if (index.internalId() == 0)
        return m_documents[size_t(index.row())].text;
    const Document& doc = m_documents[size_t(index.internalId() - 1)];
    return m_report->at(doc.lines[size_t(index.row())]);
}

} // namespace FileCRPT
