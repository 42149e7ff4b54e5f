/*
 * Copies parsed element texts into the fixed-width item records and builds the heap items that
 * item sets hold. CopyField is the bounded copy used by every builder and filler. Each builder
 * allocates one value-initialised item per child element, fills its fields and appends the item to
 * the set's list. The matching Delete function frees those items as the concrete type that builder
 * allocated. NewHeapText and FreeHeapTexts are the pair for variable-length texts kept in pointer
 * lists.
 */
#include "PageItems.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <string>

#include "CZorvTesra_XmlElements.h"
#include "pal/wstr.h"

// name{} zero-fills the array, so a new set's name is an empty string until a builder writes it.
ItemSet::ItemSet() : name{}, items(10) {}

// Both text fields start zero-filled, so name and settingParam are empty strings until
// SetSettingSetData fills them.
SettingSet::SettingSet() : name{}, settingParam{}, items(10) {}

void CopyField(WCHAR* field, size_t width, std::u16string_view text) {
  if (width == 0) return;
  // Cut at the field's width, and at a NUL inside the text as a string copy would (only the part
  // that fits is looked at). Texts hold no NUL as a rule: they are copied and searched in one
  // pass, eight characters at a time.
  const size_t fits = std::min(text.size(), width - 1);
  const char16_t* src = text.data();
  size_t n = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  for (; n + 8 <= fits; n += 8) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + n));
    // _mm_cmpeq_epi16 marks each 16-bit lane equal to zero, and the movemask is nonzero if any
    // lane matched. A block holding a NUL is left to the loop below, which copies only up to that
    // NUL. Example: with fits 20 and a NUL at position 11, this loop copies 0..7, breaks on the
    // block 8..15, and the tail loop copies 8..10.
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(chars, zero)) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(field + n), chars);
  }
#endif
  for (; n < fits && src[n] != 0; ++n) field[n] = src[n];
  // n never exceeds fits, which is at most width - 1, so the terminator always lands inside the
  // field; an empty text gives field[0] = 0.
  field[n] = 0;
}

// Unlike CopyField, the whole view is copied, including any NUL inside it. An empty view gives a
// one-element array holding only the terminator.
WCHAR* NewHeapText(std::u16string_view text) {
  WCHAR* copy = new WCHAR[text.size() + 1];
  std::memcpy(copy, text.data(), text.size() * sizeof(WCHAR));
  copy[text.size()] = 0;
  return copy;
}

void FreeHeapTexts(CPtrList& list) {
  POSITION pos = list.GetHeadPosition();
  while (pos != nullptr) delete[] static_cast<WCHAR*>(list.GetNext(pos));
  // Each element must have come from new WCHAR[], as NewHeapText and the header blocks do.
  // RemoveAll then drops the pointers the loop has just freed.
  list.RemoveAll();
}

int SetListSetData(const CZorvTesra_XmlListSet* listSet, ItemSet* set) {
  CopyField(set->name, listSet->GetName());
  const int count = listSet->GetListCount();
  for (int i = 0; i < count; ++i) {
    const CZorvTesra_XmlList* list = listSet->GetListAt(i);
    // Value-initialised, so any field the element leaves unset stays an empty string. The set owns
    // the item until DeleteListSetData frees it as a PageListItem.
    auto* item = new PageListItem{};
    CopyField(item->param, list->GetParam());
    CopyField(item->medalKind, list->GetMedalKind());
    CopyField(item->imageId, list->GetImageId());
    CopyField(item->disciplineId, list->GetDisciplineId());
    CopyField(item->nocId, list->GetNocId());
    CopyField(item->text, list->GetText());
    set->items.AddTail(item);
  }
  return count;
}

int SetLinkSetData(const CZorvTesra_XmlLinkSet* linkSet, ItemSet* set) {
  CopyField(set->name, linkSet->GetName());
  const int count = linkSet->GetLinkCount();
  for (int i = 0; i < count; ++i) {
    const CZorvTesra_XmlLink* link = linkSet->GetLinkAt(i);
    auto* item = new LinkItem{};
    CopyField(item->param, link->GetParam());
    CopyField(item->text, link->GetText());
    set->items.AddTail(item);
  }
  return count;
}

int SetDdSetData(const CZorvTesra_XmlDdSet* ddSet, ComboSet* combo, std::u16string_view ddSelected) {
  // A set filled afresh starts at the first choice, so a preselection that matches no dd never
  // leaves the previous page's position behind.
  if (ddSelected.empty() || combo->items.IsEmpty()) combo->selected = 0;
  // When ddSelected is set and the combo already holds choices from an earlier ddset, selected
  // keeps its earlier value unless a dd here matches. A match stores i, which is counted within
  // this ddset only.
  CopyField(combo->name, ddSet->GetName());
  const int count = ddSet->GetDdCount();
  for (int i = 0; i < count; ++i) {
    const CZorvTesra_XmlDd* dd = ddSet->GetDdAt(i);
    auto* item = new LinkItem{};
    CopyField(item->text, dd->GetText());
    CopyField(item->param, dd->GetParam());
    if (!ddSelected.empty() && dd->GetId() == ddSelected) combo->selected = i;
    combo->items.AddTail(item);
  }
  return count;
}

int SetSettingSetData(const CZorvTesra_XmlListSet* listSet, SettingSet* set) {
  CopyField(set->name, listSet->GetName());
  CopyField(set->settingParam, listSet->GetSettingParam());
  const int count = listSet->GetListCount();
  for (int i = 0; i < count; ++i) {
    const CZorvTesra_XmlList* list = listSet->GetListAt(i);
    auto* item = new SettingItem{};
    CopyField(item->nocId, list->GetNocId());
    CopyField(item->noc, list->GetNoc());
    CopyField(item->disciplineId, list->GetDisciplineId());
    CopyField(item->discipline, list->GetDiscipline());
    CopyField(item->delParam, list->GetDelParam());
    CopyField(item->iodParam, list->GetIodParam());
    // Without an iodparam object, iodyn keeps the empty value the new item started with.
    if (const CZorvTesra_XmlIodParam* iod = list->GetIodParamObject())
      CopyField(item->iodyn, iod->GetIodyn());
    set->items.AddTail(item);
  }
  return count;
}

void DeleteListSetData(ItemSet* set) {
  ClearField(set->name);
  // ItemSet does not record what kind of item its list holds, so this must only run on sets that
  // SetListSetData filled.
  FreeListItems<PageListItem>(set->items);
}

void DeleteLinkSetData(ItemSet* set) {
  ClearField(set->name);
  FreeListItems<LinkItem>(set->items);
}

void DeleteDdSetData(ComboSet* combo) {
  ClearField(combo->name);
  FreeListItems<LinkItem>(combo->items);
}

void DeleteSettingSetData(SettingSet* set) {
  ClearField(set->name);
  ClearField(set->settingParam);
  FreeListItems<SettingItem>(set->items);
}

void FillMedalCountItem(MedalCountItem* item, const CZorvTesra_XmlTableRow* row) {
  // cells and widths are parallel: entry i is the field for td i and that field's full width. The
  // column order of the row is therefore rank, nocId, noc, gold, silver, bronze, total.
  WCHAR* const cells[] = {item->rank,   item->nocId,  item->noc,  item->gold,
                          item->silver, item->bronze, item->total};
  const size_t widths[] = {std::size(item->rank), std::size(item->nocId),  std::size(item->noc),
                           std::size(item->gold), std::size(item->silver), std::size(item->bronze),
                           std::size(item->total)};
  for (int i = 0; i < 7; ++i) {
    const WCHAR* cell = row->GetTdAt(i);  // null beyond the row's cells
    // A missing cell writes nothing, so the field keeps its earlier content; on a
    // value-initialised item that is the empty string.
    if (cell != nullptr) WStrCpyN(cells[i], widths[i], cell);
  }
  CopyField(item->param, row->GetParam());
}

void FillMedalCountItem(MedalCountItem* item, const CZorvTesra_XmlMeta* meta) {
  // total and param are not written here and keep whatever the item already held.
  CopyField(item->nocId, meta->GetMyNocId());
  CopyField(item->rank, meta->GetNocRank());
  CopyField(item->noc, meta->GetNoc());
  CopyField(item->gold, meta->GetMedalGoldCnt());
  CopyField(item->silver, meta->GetMedalSilverCnt());
  CopyField(item->bronze, meta->GetMedalBronzeCnt());
}

void FillNoticeInfo(NoticeInfo* notice, const CZorvTesra_XmlNoData* noData) {
  CopyField(notice->name, noData->GetName());
  CopyField(notice->text, noData->GetText());
}

void ClearNoticeInfo(NoticeInfo* notice) {
  ClearField(notice->name);
  ClearField(notice->text);
}
