#pragma once
#include "fiscal/ReportLines.h"

#include <QAbstractItemModel>
#include <QString>
#include <QStringList>

#include <vector>

namespace FileCRPT {

// The document tree of a report: a top-level node per document (its head line less
// the padding of the label, with the date and time of its lines that carry one), and
// under it the document's non-empty lines but the separators. The lines stay in the
// report; the tree keeps their numbers.
class ReportTree : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit ReportTree(QObject* parent = nullptr);

    // Builds the tree of `report`, which must outlive the tree's use of it.
    void build(const ReportLines* report);
    void clear();

    int documentCount() const { return int(m_documents.size()); }
    QString documentText(int document) const;
    QStringList childTexts(int document) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Document
    {
        QString text;
        std::vector<int> lines;
    };
    const ReportLines* m_report = nullptr;
    std::vector<Document> m_documents;
};

} // namespace FileCRPT
