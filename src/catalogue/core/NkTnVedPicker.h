#pragma once
#include "catalogue/core/NkTnVedTree.h"
#include "common/GroupForms.h"
#include "platform/Form.h"

#include <functional>

class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TNkCardForm;

// The TN VED picker of a product group: a tree of the customs nomenclature from
// which a 10-digit code is picked for the group's card form and for the main
// window's TN VED edits. A group's picker gives it its tree (the saved-text form)
// and the lines above the tree.
class TNkTnVedPicker : public platform::TForm, public GroupForms::TnVedPicker
{
    Q_OBJECT
public:
    TNkTnVedPicker(const QString& objectName, const QByteArray& tree, const QStringList& lines,
                   QWidget* parent = nullptr);
    ~TNkTnVedPicker() override;

    int ShowModal() override { return platform::TForm::ShowModal(); }
    QStringList nodeTexts() const override;

    // The group's card form (its TN VED editors take the pick while it is visible).
    std::function<TNkCardForm*()> cardForm;
    // The main window's TN VED edits: the code and its hint. By default those of the
    // main window's parts, nothing while it does not exist.
    std::function<void(const QString& code, const QString& hint)> mainPick;
    // The main window's geometry; empty: the picker keeps its own.
    std::function<QRect()> mainGeometry;
    // A pick first chooses the card form's TN VED group (and runs its change); a form
    // of one fixed group has none to choose: its TN VED box selects the first entry
    // that begins with the code instead.
    bool choosesGroup = true;
    // Whether a group's card form takes the pick into its TN VED box once the code's
    // group is chosen; empty: it always does. A form that refuses says why itself.
    std::function<bool(TNkCardForm&)> formTakes;
    // The group box item of a code none of whose items begins with the code's heading
    // (-1 or unset: the group stays as it is).
    std::function<int(const QString& code)> groupOfCode;
    // What a group's card form does further once its TN VED box took a pick.
    std::function<void(TNkCardForm&)> formPicked;
    // Whether a node's text can be picked; empty: the tree's rule (a 10-digit code,
    // its first colon the 11th character).
    std::function<bool(const QString& text)> pickable;
    // Between the parent's text and the node's in the main window's hints.
    QString hintSeparator = QStringLiteral("  ");
    // The file name the save dialog proposes.
    QString saveName = QStringLiteral("ТН ВЭД Textorian");

    void FormCreate();
    void FormActivate() override;
    void TreeView1DblClick();
    void SpeedButton1Click();
    void SpeedButton2Click();

    QTextEdit* RichEdit1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QPushButton* SpeedButton1 = nullptr; // "  Закрыть"
    QPushButton* SpeedButton2 = nullptr; // save the tree as text

    const QList<NkTnVedTree::Node>& nodes() const { return m_nodes; }
    // Selects the node of that index (for the double click).
    void selectNode(int index);

private:
    QList<NkTnVedTree::Node> m_nodes;
    QList<QTreeWidgetItem*> m_items;
    QStringList m_lines;
};
