// The card editors as a fresh form shows them, and every read of a card starting from
// there: a card read after another shows, and sends, what it shows read alone.
#include "catalogue/core/NkCardForm.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// A widget a card page shows of its own: an editor, a panel or a caption; not a button
// (the table's mode shows and hides those) and not the inner parts of a list, a date, a
// memo or a grid, which their widget keeps.
bool keptAsFresh(const QWidget* w, const QWidget* page)
{
    for (const QWidget* at = w->parentWidget(); at && at != page; at = at->parentWidget())
        if (qobject_cast<const QComboBox*>(at) || qobject_cast<const QAbstractSpinBox*>(at) ||
            qobject_cast<const QAbstractScrollArea*>(at))
            return false;
    if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
        qobject_cast<const QTextEdit*>(w) || qobject_cast<const QCheckBox*>(w) ||
        qobject_cast<const QRadioButton*>(w) || qobject_cast<const QLabel*>(w) ||
        qobject_cast<const QGroupBox*>(w))
        return true;
    const QByteArray kind = w->metaObject()->className();
    return kind == "QWidget" || kind == "QFrame";
}

} // namespace

void TNkCardForm::keepFreshEditors()
{
    m_fresh.clear();
    m_freshTabs.clear();
    for (int p = 0; p < PageControl1->count(); ++p) {
        QWidget* page = PageControl1->widget(p);
        if (page == tsSettings)
            continue;
        m_freshTabs.append({p, PageControl1->isTabVisible(p)});
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (!keptAsFresh(w, page))
                continue;
            FreshEditor e;
            e.w = w;
            e.hidden = w->isHidden();
            e.enabled = w->isEnabled();
            e.maxHeight = w->maximumHeight();
            if (auto* box = qobject_cast<QComboBox*>(w)) {
                for (int i = 0; i < box->count(); ++i)
                    e.items << box->itemText(i);
                e.index = box->currentIndex();
                e.text = box->currentText();
            } else if (auto* date = qobject_cast<QDateEdit*>(w)) {
                e.date = date->date();
            } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
                e.value = spin->value();
            } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                e.text = edit->text();
            } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
                e.text = memo->toPlainText();
            } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
                e.text = rich->toPlainText();
            } else if (auto* tick = qobject_cast<QAbstractButton*>(w)) {
                e.checked = tick->isChecked();
            }
            m_fresh.push_back(std::move(e));
        }
    }
    m_freshLists = unitLists;
}

void TNkCardForm::resetToFresh()
{
    ClearKartNK();
    m_readGoodId.clear();
    m_readAttrs.clear();
    m_undated.clear();
    for (const FreshEditor& e : m_fresh) {
        QWidget* w = e.w;
        if (!w)
            continue;
        const QSignalBlocker quiet(w);
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            if (items != e.items) {
                box->clear();
                box->addItems(e.items);
            }
            box->setCurrentIndex(e.index);
            if (box->isEditable())
                box->setEditText(e.text);
        } else if (auto* date = qobject_cast<QDateEdit*>(w)) {
            date->setDate(e.date);
        } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            spin->setValue(e.value);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setText(e.text);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            memo->setPlainText(e.text);
        } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
            rich->setPlainText(e.text);
        } else if (auto* tick = qobject_cast<QAbstractButton*>(w)) {
            tick->setChecked(e.checked);
        }
        if (w->isHidden() != e.hidden)
            w->setHidden(e.hidden);
        w->setEnabled(e.enabled);
        if (w->maximumHeight() != e.maxHeight)
            w->setMaximumHeight(e.maxHeight);
    }
    for (const auto& [page, shown] : m_freshTabs)
        PageControl1->setTabVisible(page, shown);
    if (!m_fresh.empty())
        unitLists = m_freshLists;
}

void TNkCardForm::readHeld(const NkCardAnswers::Card& card, bool fresh)
{
    m_readGoodId = card.goodId.trimmed();
    for (const NkCardAnswers::Attr& a : card.attrs)
        m_readAttrs.insert(a.id);
    // The country a fresh form starts with is a new card's default: a card that holds
    // none shows none, and its change sends none.
    if (fresh) {
        const QString box = ACcbCountry->objectName();
        QSet<QString> countryIds;
        for (const NkProfile::AttrLoad& rule : m_profile.cardLoad)
            if (rule.editor == box)
                countryIds.insert(rule.id);
        for (const NkProfile::FeedAttr& sent : m_profile.feed.card)
            if (sent.editor == box)
                countryIds.insert(QString::number(sent.id));
        if (!countryIds.isEmpty() && !countryIds.intersects(m_readAttrs)) {
            const QSignalBlocker quiet(ACcbCountry);
            ACcbCountry->setCurrentIndex(-1);
            ACcbCountry->setEditText(QString());
        }
    }
    // A permit held without a date (the group's reading has put its number): its date
    // editor shows none, and the number goes back as it was held.
    for (const NkProfile::FeedAttr& sent : m_profile.feed.card) {
        auto* date = qobject_cast<QDateEdit*>(control(sent.dateEditor));
        if (!date || date->specialValueText().isEmpty())
            continue;
        for (const NkCardAnswers::Attr& a : card.attrs)
            if (a.id == QString::number(sent.id) && !a.value.contains(u":::"_s) &&
                !a.value.trimmed().isEmpty()) {
                const QSignalBlocker quiet(date);
                date->setDate(date->minimumDate());
                m_undated.insert(sent.dateEditor, a.value.trimmed());
            }
    }
    // A switch ticked exactly by the value "ДА" is unticked where the card has none: a
    // fresh form's tick is a new card's default, not what this card holds.
    for (const NkProfile::AttrLoad& rule : m_profile.cardLoad)
        if (rule.how == "tick"_L1 && !m_readAttrs.contains(rule.id))
            if (auto* tick = qobject_cast<QCheckBox*>(control(rule.editor)); tick && tick->isChecked()) {
                const QSignalBlocker quiet(rule.quiet ? tick : nullptr);
                tick->setChecked(false);
            }
}
