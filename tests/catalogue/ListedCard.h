#pragma once
#include "catalogue/core/NkCardForm.h"
#include "platform/StringGrid.h"
#include "support/ScriptedPrompt.h"

#include <QByteArray>
#include <QComboBox>
#include <QLatin1String>
#include <QMap>
#include <QPushButton>
#include <QString>

#include <nlohmann/json.hpp>

// The user's way back to a card the catalogue holds: the card list of every status by
// its button (its question about emptying the table answered OK), then a double click
// on the row whose GTIN is this one. False when the list shows no such row.
inline bool openListedCard(TNkCardForm& form, testsupport::ScriptedPrompt& prompt, const QString& gtin)
{
    auto* grid = form.findChild<platform::StringGrid*>(QStringLiteral("sgNK"));
    auto* status = form.findChild<QComboBox*>(QStringLiteral("cbStatusNK"));
    auto* list = form.findChild<QPushButton*>(QStringLiteral("sbGetAll"));
    if (!grid || !status || !list)
        return false;
    const NkProfile::Switches& sw = form.profile().switches;
    if (sw.askBeforeList && form.ModeNK == QLatin1String("TK") && (grid->RowCount() > 1 || sw.askWhenEmpty))
        prompt.expectAnswer(platform::ModalResult::OK);
    status->setCurrentIndex(0);
    list->click();
    for (int r = 1; r < grid->RowCount(); ++r)
        if (grid->Cells(1, r).endsWith(gtin)) {
            grid->setRow(r);
            emit grid->cellDoubleClicked(1, r);
            return true;
        }
    return false;
}

// The attributes of a feed body's first card by their ids, each value as its text (a
// number as written); empty when the body holds no card.
inline QMap<int, QString> feedAttrs(const QByteArray& feed)
{
    QMap<int, QString> out;
    const nlohmann::json doc = nlohmann::json::parse(feed.toStdString(), nullptr, false);
    if (!doc.is_array() || doc.empty() || !doc.at(0).contains("good_attrs"))
        return out;
    for (const nlohmann::json& a : doc.at(0).at("good_attrs")) {
        const nlohmann::json& v = a.value("attr_value", nlohmann::json());
        out.insert(a.value("attr_id", 0),
                   QString::fromStdString(v.is_string() ? v.get<std::string>() : v.dump()));
    }
    return out;
}
