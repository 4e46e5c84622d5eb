/*
 * Shows a tariff tree in a window and hands a double-clicked code to the group's card form, while
 * that is visible, and to the main window. The constructor fills m_nodes and m_items in step, so
 * one index serves both, and each tree item carries that index in its UserRole data.
 * TreeView1DblClick reads the index back, tests the node's text, passes the pick on and closes the
 * window. Groups adapt this flow through the std::function members, each tested for being set
 * before it is called.
 */
#include "catalogue/core/NkTnVedPicker.h"

#include "catalogue/core/NkCardForm.h"
#include "common/MainParts.h"
#include "platform/AtomicFile.h"
#include "platform/FormPlacement.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/Widgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TNkTnVedPicker::TNkTnVedPicker(const QString& objectName, const QByteArray& tree, const QStringList& lines,
                               QWidget* parent)
    : platform::TForm(parent), m_lines(lines)
{
    setObjectName(objectName);
    setWindowTitle(u"Описание кодов товарной номенклатуры"_s);
    resize(900, 700);
    // A tree that cannot be read is only logged: read leaves m_nodes empty, so the window still
    // opens, with no nodes to pick.
    QString error;
    if (!NkTnVedTree::read(tree, m_nodes, &error))
        qWarning("TN VED tree: %s", qPrintable(error));
    auto* v = new QVBoxLayout(this);
    RichEdit1 = platform::make<QTextEdit>(this, "RichEdit1");
    RichEdit1->setReadOnly(true);
    RichEdit1->setMaximumHeight(190);
    v->addWidget(RichEdit1);
    TreeView1 = platform::make<QTreeWidget>(this, "TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    // A parent stands before its children in m_nodes, so its item is already in m_items when a
    // child asks for it.
    for (const NkTnVedTree::Node& n : m_nodes) {
        auto* item =
            n.parent < 0 ? new QTreeWidgetItem(TreeView1) : new QTreeWidgetItem(m_items.at(n.parent));
        item->setText(0, n.text);
        item->setToolTip(0, n.text);
        // The size before the append is this node's own index: 0 for the first node, 1 for the
        // second.
        item->setData(0, Qt::UserRole, int(m_items.size()));
        m_items.append(item);
    }
    v->addWidget(TreeView1, 1);
    auto* bottom = new QHBoxLayout;
    SpeedButton2 = platform::controls::button(this, "SpeedButton2", QString());
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    SpeedButton2->setToolTip(u"Сохранить в текстовый файл"_s);
    SpeedButton1 = platform::controls::button(this, "SpeedButton1", u"  Закрыть"_s);
    bottom->addWidget(SpeedButton2);
    bottom->addStretch(1);
    bottom->addWidget(SpeedButton1);
    v->addLayout(bottom);
    // MainParts is tested inside the lambdas, at the time of the call, because the main window may
    // come or go after this constructor has run.
    mainPick = [](const QString& code, const QString& hint) {
        if (MainParts)
            MainParts->setPickedTnVed(code, hint);
    };
    mainGeometry = [] {
        return MainParts && MainParts->mainForm() ? MainParts->mainForm()->geometry() : QRect();
    };
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this,
            platform::guarded([this](QTreeWidgetItem*, int) { TreeView1DblClick(); }));
    connect(SpeedButton1, &QPushButton::clicked, this, platform::guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this, platform::guarded([this] { SpeedButton2Click(); }));
    FormCreate();
}

// Takes this picker out of the group slots, so that none of them keeps a pointer to a destroyed
// window.
TNkTnVedPicker::~TNkTnVedPicker()
{
    for (GroupForms::Slot& slot : GroupForms::groupSlots)
        if (slot.picker == this)
            slot.picker = nullptr;
}

QStringList TNkTnVedPicker::nodeTexts() const
{
    QStringList out;
    out.reserve(m_nodes.size());
    for (const NkTnVedTree::Node& n : m_nodes)
        out << n.text;
    return out;
}

void TNkTnVedPicker::FormCreate()
{
    RichEdit1->setPlainText(m_lines.join(u'\n'));
}

void TNkTnVedPicker::FormActivate()
{
    if (!mainGeometry)
        return;
    platform::placeOverAtShow(*this, mainGeometry());
}

void TNkTnVedPicker::selectNode(int index)
{
    // An index outside the list leaves the current selection as it was.
    if (index >= 0 && index < m_items.size())
        TreeView1->setCurrentItem(m_items.at(index));
}

void TNkTnVedPicker::TreeView1DblClick()
{
    // Works on the current item, not on the one the signal names, so selectNode followed by this
    // method acts like a double click.
    QTreeWidgetItem* item = TreeView1->currentItem();
    if (!item)
        return;
    const int index = item->data(0, Qt::UserRole).toInt();
    const QString text = m_nodes.at(index).text;
    // A node that cannot be picked, such as a chapter title, leaves the window open and changes
    // nothing.
    if (!(pickable ? pickable(text) : NkTnVedTree::pickable(text)))
        return;
    // From "1234567890: text" this takes "1234567890"; the group search below uses its first four
    // characters, "1234".
    const QString code = text.left(10);
    TNkCardForm* form = cardForm ? cardForm() : nullptr;
    if (form && form->isVisible()) {
        if (!choosesGroup) {
            for (int i = 0; i < form->edTNVED->count(); ++i)
                if (form->edTNVED->itemText(i).startsWith(code)) {
                    form->edTNVED->setCurrentIndex(i);
                    break;
                }
        } else {
            int group = -1;
            for (int i = 0; i < form->cbTnved_G->count() && group < 0; ++i)
                if (form->cbTnved_G->itemText(i).startsWith(code.left(4)))
                    group = i;
            // Asked only when no group item begins with the heading. Its answer is still checked
            // against the item count below, so -1 or an index too large leaves the group alone.
            if (group < 0 && groupOfCode)
                group = groupOfCode(code);
            if (group >= 0 && group < form->cbTnved_G->count()) {
                {
                    // Signals are held back so that a handler connected to the box does not run in
                    // addition to the direct call below. That call also runs when the group was
                    // already the current one, where the box would report no change.
                    const QSignalBlocker quiet(form->cbTnved_G);
                    form->cbTnved_G->setCurrentIndex(group);
                }
                form->cbTnved_GChange();
            }
        }
        // Asked after the group change, so the form answers for its new state. A refusal skips
        // only the form's code box: the main window still gets the pick and the picker still
        // closes.
        if (!formTakes || formTakes(*form)) {
            form->edTNVED->setEditText(text);
            form->edTNVED->setToolTip(text);
            platform::paintBase(form->edTNVED, form->palette().color(QPalette::Base));
            if (formPicked)
                formPicked(*form);
        }
    }
    if (mainPick)
        mainPick(code, NkTnVedTree::hintOf(m_nodes, index, hintSeparator));
    close();
}

void TNkTnVedPicker::SpeedButton1Click()
{
    close();
}

void TNkTnVedPicker::SpeedButton2Click()
{
    const QString chosen =
        platform::prompt().saveFile(QString(), u"Текстовый файл (*.txt)|*.txt"_s, QString(), saveName);
    // An empty name means no file was chosen, so nothing is written.
    if (chosen.isEmpty())
        return;
    QString error;
    if (!platform::writeFileAtomically(platform::withExtension(chosen, u".txt"_s),
                                       NkTnVedTree::write(m_nodes), &error))
        platform::prompt().showMessage(u"Ошибка создания файла"_s);
}
