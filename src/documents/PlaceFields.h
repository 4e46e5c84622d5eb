#pragma once
#include "documents/PlacesOfActivity.h"

#include <functional>

class QComboBox;

// The three fields of a place of activity on a tab (FIAS id, KPP, address), whose
// lists run in parallel: entry i of each belongs to the same place. Each field has
// its list and an autocomplete list of its own.
struct PlaceFields
{
    QComboBox* fias = nullptr;
    QComboBox* kpp = nullptr;
    QComboBox* adres = nullptr;

    // Empties the lists and the texts; every field becomes a plain edit field.
    void clear() const;
    // Adds the places to the lists (a missing value as a single blank, so positions
    // stay paired), lays the fields out by the number of entries and selects entry 0.
    void fill(const QList<PlacesOfActivity::Place>& places) const;
    // Choosing an address or a KPP moves the other two fields to the same place.
    void follow(int position) const;
    // Sets the three texts.
    void setTexts(const QString& fiasId, const QString& kppText, const QString& address) const;
};

// How a place field shows its list.
enum class PlaceFieldStyle
{
    Plain,    // a plain edit field without a drop-down
    PickOnly, // a list to pick from
    DropDown  // an editable drop-down
};
void setPlaceFieldStyle(QComboBox* field, PlaceFieldStyle style);
PlaceFieldStyle placeFieldStyle(const QComboBox* field);
// The autocomplete list of a field.
QStringList autocompleteOf(const QComboBox* field);

// Lists the participant's registered places of the current group into the fields
// (emptied by the caller). When there are none, the user may register one:
// `addPlace` opens the dialog, and the fields are laid out afterwards. False when the
// operator could not be asked or refused the request: that has been told, and the
// fields say nothing about the participant's places.
bool listPlaces(const PlaceFields& fields, const std::function<void()>& addPlace);
