#pragma once
#include "catalogue/core/NkCardForm.h"

#include <QAbstractSpinBox>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QString>
#include <QTabWidget>

#include <nlohmann/json.hpp>

// What the card editors of a form show the user, editor by editor on every card page
// (the settings page aside): the text of a list, edit or memo, a date, a tick; " hidden"
// when the editor or a panel around it on its page is out of sight or folded away;
// " off" when it takes no input. The pages' tabs as shown or not, and the page turned to.
inline QMap<QString, QString> cardEditorsShown(const TNkCardForm& form)
{
    QMap<QString, QString> out;
    const auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    if (!pages)
        return out;
    out.insert(QStringLiteral("~page"), QString::number(pages->currentIndex()));
    QHash<QString, int> unnamed;
    for (int p = 0; p < pages->count(); ++p) {
        QWidget* page = pages->widget(p);
        if (page->objectName() == QLatin1String("tsSettings"))
            continue;
        out.insert(QStringLiteral("~tab ") + page->objectName(),
                   pages->isTabVisible(p) ? QStringLiteral("shown") : QStringLiteral("hidden"));
        for (QWidget* w : page->findChildren<QWidget*>()) {
            QString text;
            if (auto* box = qobject_cast<QComboBox*>(w))
                text = box->currentText();
            else if (auto* date = qobject_cast<QDateEdit*>(w))
                text = date->text();
            else if (auto* spin = qobject_cast<QSpinBox*>(w))
                text = spin->text();
            else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                // The line of a list or a date is shown as the list's or the date's.
                if (qobject_cast<QComboBox*>(w->parentWidget()) ||
                    qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                    continue;
                text = edit->text();
            } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
                text = memo->toPlainText();
            else if (auto* tick = qobject_cast<QCheckBox*>(w))
                text = tick->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
            else if (auto* radio = qobject_cast<QRadioButton*>(w))
                text = radio->isChecked() ? QStringLiteral("(*)") : QStringLiteral("( )");
            else
                continue;
            bool hidden = false;
            for (const QWidget* at = w; at && at != page; at = at->parentWidget())
                hidden = hidden || at->isHidden() || at->maximumHeight() == 0;
            QString name = w->objectName();
            if (name.isEmpty()) {
                const QString parent = w->parentWidget() ? w->parentWidget()->objectName() : QString();
                const QString kind = parent + u'/' + QString::fromLatin1(w->metaObject()->className());
                name = kind + u'#' + QString::number(unnamed[kind]++);
            }
            out.insert(name, text + (hidden ? QStringLiteral(" hidden") : QString()) +
                                 (w->isEnabled() ? QString() : QStringLiteral(" off")));
        }
    }
    return out;
}

// The lines where two states of the editors differ: "name: here | there".
inline QStringList editorsDiffer(const QMap<QString, QString>& here, const QMap<QString, QString>& there)
{
    QStringList out;
    QSet<QString> names(here.keyBegin(), here.keyEnd());
    for (auto it = there.keyBegin(); it != there.keyEnd(); ++it)
        names.insert(*it);
    QStringList sorted(names.cbegin(), names.cend());
    sorted.sort();
    for (const QString& name : sorted)
        if (here.value(name, QStringLiteral("<none>")) != there.value(name, QStringLiteral("<none>")))
            out << name + QStringLiteral(": \"") + here.value(name, QStringLiteral("<none>")) +
                       QStringLiteral("\" | \"") + there.value(name, QStringLiteral("<none>")) +
                       QStringLiteral("\"");
    return out;
}

// A second card made from the first card's feed: another GTIN and name, without the
// attributes `dropped`, and the declaration (23557) without its date, as a card another
// program made may hold it. The feed of a new card, to post as it stands.
inline QByteArray otherCardOf(const QByteArray& feed, const QString& gtin, const QSet<int>& dropped)
{
    using json = nlohmann::ordered_json;
    json doc = json::parse(feed.toStdString(), nullptr, false);
    if (!doc.is_array() || doc.empty() || !doc[0].is_object())
        return {};
    json& card = doc[0];
    card["gtin"] = gtin.toStdString();
    const std::string name = card.value("good_name", std::string()) + " Б";
    card["good_name"] = name;
    json attrs = json::array();
    for (json a : card.value("good_attrs", json::array())) {
        const int id = a.value("attr_id", 0);
        if (dropped.contains(id))
            continue;
        if (id == 2478) // the name as an attribute
            a["attr_value"] = name;
        if (id == 23557 && a["attr_value"].is_string()) {
            const std::string value = a["attr_value"].get<std::string>();
            a["attr_value"] = value.substr(0, value.find(":::"));
        }
        attrs.push_back(a);
    }
    card["good_attrs"] = attrs;
    return QByteArray::fromStdString(doc.dump());
}
