// Items and item sets of the page records. Every text field is a NUL-terminated wide array whose
// width counts the NUL; a longer text is cut at the width. Items live on the heap, are appended
// to their set's list in document order and belong to that set.
#pragma once

#include <string>
#include <string_view>

#include "pal/afxcore.h"
#include "pal/types.h"

class CZorvTesra_XmlDdSet;
class CZorvTesra_XmlLinkSet;
class CZorvTesra_XmlListSet;
class CZorvTesra_XmlTableRow;
class CZorvTesra_XmlMeta;
class CZorvTesra_XmlNoData;

// The page head, from the answer's "meta" element.
struct PageInfo {
  WCHAR historyTitle[128];  // title in the history list
  WCHAR uParam[255];        // query of the page one level up
  WCHAR title[128];         // section title
  WCHAR subTitle[128];      // page title
};

// One line of a medal table (from a table row, or the own country's line from "meta").
struct MedalCountItem {
  WCHAR nocId[4];
  WCHAR rank[5];
  WCHAR noc[32];
  WCHAR gold[4];
  WCHAR silver[4];
  WCHAR bronze[4];
  WCHAR total[4];
  WCHAR param[255];
};

// A query with its label (links, drop-down choices, page-navigation entries).
struct LinkItem {
  WCHAR param[255];
  WCHAR text[255];
};

// One entry of a list set.
struct PageListItem {
  WCHAR param[255];
  WCHAR medalKind[8];
  WCHAR imageId[128];
  WCHAR disciplineId[3];
  WCHAR nocId[4];
  WCHAR text[255];
};

// One content entry of a news article.
struct ContentItem {
  int kind;  // kind of the attachment at the same position: 0 none, 1 text, 2 picture
  WCHAR contentsId[256];
};

// One choice of a settings list.
struct SettingItem {
  WCHAR nocId[4];
  WCHAR noc[32];
  WCHAR disciplineId[3];
  WCHAR discipline[128];
  WCHAR delParam[255];
  WCHAR iodParam[255];
  WCHAR iodyn[2];
};

// A no-data notice.
struct NoticeInfo {
  WCHAR name[32];
  WCHAR text[255];
};

// A named list of LinkItem* or of PageListItem* (one kind per set).
struct ItemSet {
  ItemSet();
  ItemSet(const ItemSet&) = delete;
  ItemSet& operator=(const ItemSet&) = delete;

  WCHAR name[32];
  CPtrList items;
};

// The choices of a drop-down: LinkItem* per choice, and the preselected position.
struct ComboSet : public ItemSet {
  int selected = 0;
};

// A settings list of SettingItem*.
struct SettingSet {
  SettingSet();
  SettingSet(const SettingSet&) = delete;
  SettingSet& operator=(const SettingSet&) = delete;

  WCHAR name[32];
  WCHAR settingParam[255];
  CPtrList items;
};

// Bounded copy into a fixed field: at most N - 1 characters and the NUL.
void CopyField(WCHAR* field, size_t width, std::u16string_view text);
template <size_t N>
void CopyField(WCHAR (&field)[N], std::u16string_view text) {
  CopyField(field, N, text);
}
// Fills a field with NULs over its whole width.
template <size_t N>
void ClearField(WCHAR (&field)[N]) {
  for (WCHAR& c : field) c = 0;
}

// A heap copy of `text` of exactly its length plus the NUL; freed with delete[].
WCHAR* NewHeapText(std::u16string_view text);

// ---- builders and freers ------------------------------------------------------------------
// Each builder appends to a set that may already hold items and names the set after the element
// added last. They return the number of elements added.
int SetListSetData(const CZorvTesra_XmlListSet* listSet, ItemSet* set);
int SetLinkSetData(const CZorvTesra_XmlLinkSet* linkSet, ItemSet* set);
// Preselects the position, within this ddset, of the last dd whose id equals `ddSelected`; the
// choice is 0 when `ddSelected` is empty or no dd of the set's ddsets matches.
int SetDdSetData(const CZorvTesra_XmlDdSet* ddSet, ComboSet* combo, std::u16string_view ddSelected);
int SetSettingSetData(const CZorvTesra_XmlListSet* listSet, SettingSet* set);

// Empty the name (and settingParam), free every item and empty the list. A ComboSet keeps its
// selected position.
void DeleteListSetData(ItemSet* set);
void DeleteLinkSetData(ItemSet* set);
void DeleteDdSetData(ComboSet* combo);
void DeleteSettingSetData(SettingSet* set);

// Medal-table line from a table row (cells 0..6 by position; a missing cell leaves its field
// empty) and the own country's line from "meta" (total and param stay empty).
void FillMedalCountItem(MedalCountItem* item, const CZorvTesra_XmlTableRow* row);
void FillMedalCountItem(MedalCountItem* item, const CZorvTesra_XmlMeta* meta);
void FillNoticeInfo(NoticeInfo* notice, const CZorvTesra_XmlNoData* noData);
void ClearNoticeInfo(NoticeInfo* notice);

// Deletes every element of a list as a T and empties the list.
template <class T>
void FreeListItems(CPtrList& list) {
  POSITION pos = list.GetHeadPosition();
  while (pos != nullptr) delete static_cast<T*>(list.GetNext(pos));
  list.RemoveAll();
}
// Frees every heap text (WCHAR[]) of a list and empties the list.
void FreeHeapTexts(CPtrList& list);
