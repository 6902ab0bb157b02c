#pragma once
// The hero's items: pairs of key and label in inventory, filled from the
// front and never emptied.

#include <string>

namespace velmor {

// Into the first free pair (one whose key is empty); dropped silently when
// every pair is taken.
void AddItem(const std::string& key, const std::string& label);

// The main menu's "Items": the labels up to the first empty one in a menu
// (a cursor only for 1 to 10 of them), then UseItem on the chosen row.
void ShowItemList();

// Applies the label in menuItems slot menuChoice to the cell in front of the
// hero: the axe cuts the obstacles of frst2 and mud2.
void UseItem();

}  // namespace velmor
