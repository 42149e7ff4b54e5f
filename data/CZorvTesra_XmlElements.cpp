/*
 * Fills the response element tree from a parsed XML node: each element class builds a table of
 * rules and hands it to ParseNode. An AttributeRule maps an attribute name to a text field. A
 * ChildRule maps a child element name to a text field, to a text list, or to an object created by
 * Make and kept as one pointer or appended to a list. Each created class has its own Parse with
 * its own rules, so the tree is described from the response down through data to the leaves. The
 * typed getters cast stored base pointers back to the class that the matching rule's Make created,
 * so each getter and its rule must name the same class.
 */
#include "CZorvTesra_XmlElements.h"

// Link, time, date and page use this Parse as is. Dd and list replace it and list param in their
// own tables. The element's own text is not read here: it arrives through SetOwnText, which the
// parent's rule asks for by setting ownText.
BOOL CZorvTesra_XmlTextParam::Parse(XmlNodeRef node) {
  // The true flag goes only with param and uparam, the attributes stored percent-decoded; every
  // other attribute rule passes false.
  const AttributeRule attributes[] = {
      {"param", &m_param, true},
  };
  return ParseNode(node, true, attributes, {});
}

// The cast holds only because the data rule in Parse creates the object with
// Make<CZorvTesra_XmlData>; if that rule changes class, this getter must change with it. Returns
// null when no data child was stored.
const CZorvTesra_XmlData* CZorvTesra_XmlResponse::GetData() const {
  return static_cast<const CZorvTesra_XmlData*>(m_data.get());
}

BOOL CZorvTesra_XmlResponse::Parse(XmlNodeRef node) {
  // The attribute table is empty, so no attribute of the document element is kept; only these
  // three children are stored.
  const ChildRule children[] = {
      {.name = "resultcode", .text = &m_resultCode},
      {.name = "resultmsg", .text = &m_resultMsg},
      {.name = "data", .create = &Make<CZorvTesra_XmlData>, .single = &m_data},
  };
  return ParseNode(node, false, {}, children);
}

const CZorvTesra_XmlMeta* CZorvTesra_XmlData::GetMeta() const {
  return static_cast<const CZorvTesra_XmlMeta*>(m_meta.get());
}
// ItemAt does the range check and the cast. The cast is valid because the ddset rule appends only
// Make<CZorvTesra_XmlDdSet> objects to m_ddSet.
const CZorvTesra_XmlDdSet* CZorvTesra_XmlData::GetDdSetAt(int index) const {
  return ItemAt<CZorvTesra_XmlDdSet>(m_ddSet, index);
}
const CZorvTesra_XmlListSet* CZorvTesra_XmlData::GetListSetAt(int index) const {
  return ItemAt<CZorvTesra_XmlListSet>(m_listSet, index);
}
const CZorvTesra_XmlDetail* CZorvTesra_XmlData::GetDetail() const {
  return static_cast<const CZorvTesra_XmlDetail*>(m_detail.get());
}
const CZorvTesra_XmlLinkSet* CZorvTesra_XmlData::GetLinkSetAt(int index) const {
  return ItemAt<CZorvTesra_XmlLinkSet>(m_linkSet, index);
}
const CZorvTesra_XmlTable* CZorvTesra_XmlData::GetTable() const {
  return static_cast<const CZorvTesra_XmlTable*>(m_table.get());
}
const CZorvTesra_XmlPopup* CZorvTesra_XmlData::GetPopup() const {
  return static_cast<const CZorvTesra_XmlPopup*>(m_popup.get());
}
const CZorvTesra_XmlSearchTerm* CZorvTesra_XmlData::GetSearchTerm() const {
  return static_cast<const CZorvTesra_XmlSearchTerm*>(m_searchTerm.get());
}
const CZorvTesra_XmlNoData* CZorvTesra_XmlData::GetNoDataAt(int index) const {
  return ItemAt<CZorvTesra_XmlNoData>(m_noData, index);
}
const CZorvTesra_XmlPageInfo* CZorvTesra_XmlData::GetPageInfo() const {
  return static_cast<const CZorvTesra_XmlPageInfo*>(m_pageInfo.get());
}

BOOL CZorvTesra_XmlData::Parse(XmlNodeRef node) {
  // Of the twelve rules, the repeatable children (ddset, listset, linkset, nodata) go to lists and
  // the rest to one pointer or one text. Nodata also sets ownText, which is why
  // CZorvTesra_XmlNoData has its own SetOwnText override.
  const ChildRule children[] = {
      {.name = "meta", .create = &Make<CZorvTesra_XmlMeta>, .single = &m_meta},
      {.name = "ddselected", .text = &m_ddSelected},
      {.name = "ddset", .create = &Make<CZorvTesra_XmlDdSet>, .list = &m_ddSet},
      {.name = "listset", .create = &Make<CZorvTesra_XmlListSet>, .list = &m_listSet},
      {.name = "detail", .create = &Make<CZorvTesra_XmlDetail>, .single = &m_detail},
      {.name = "linkset", .create = &Make<CZorvTesra_XmlLinkSet>, .list = &m_linkSet},
      {.name = "table", .create = &Make<CZorvTesra_XmlTable>, .single = &m_table},
      {.name = "popup", .create = &Make<CZorvTesra_XmlPopup>, .single = &m_popup},
      {.name = "searchterm", .create = &Make<CZorvTesra_XmlSearchTerm>, .single = &m_searchTerm},
      {.name = "listselected", .text = &m_listSelected},
      {.name = "nodata", .create = &Make<CZorvTesra_XmlNoData>, .ownText = true, .list = &m_noData},
      {.name = "pageinfo", .create = &Make<CZorvTesra_XmlPageInfo>, .single = &m_pageInfo},
  };
  return ParseNode(node, false, {}, children);
}

// A linear scan in stored order. With duplicate names, the first stored nodata wins and later ones
// are never returned; an empty list gives null.
const CZorvTesra_XmlNoData* CZorvTesra_XmlData::FindNoData(const WCHAR* name) const {
  if (name == nullptr) return nullptr;
  for (const ElementPtr& item : m_noData) {
    // The cast is valid because the nodata rule appends only Make<CZorvTesra_XmlNoData> objects.
    const auto* notice = static_cast<const CZorvTesra_XmlNoData*>(item.get());
    if (notice->GetName() == name) return notice;
  }
  return nullptr;
}

// Reads uparam as the one attribute, percent-decoded, and nineteen children as single texts.
// Counts and page numbers therefore stay text. Child names such as noc_rank and cur_page carry
// underscores that the field names drop; a rule's name must match the document's spelling exactly.
BOOL CZorvTesra_XmlMeta::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {"uparam", &m_uparam, true},
  };
  const ChildRule children[] = {
      {.name = "title", .text = &m_title},
      {.name = "subtitle", .text = &m_subtitle},
      {.name = "nocid", .text = &m_nocId},
      {.name = "noc", .text = &m_noc},
      {.name = "noc_rank", .text = &m_nocRank},
      {.name = "cur_page", .text = &m_curPage},
      {.name = "page_size", .text = &m_pageSize},
      {.name = "list_size", .text = &m_listSize},
      {.name = "tot_size", .text = &m_totSize},
      {.name = "medal_gold_cnt", .text = &m_medalGoldCnt},
      {.name = "medal_silver_cnt", .text = &m_medalSilverCnt},
      {.name = "medal_bronze_cnt", .text = &m_medalBronzeCnt},
      {.name = "my_nocid", .text = &m_myNocId},
      {.name = "my_noc", .text = &m_myNoc},
      {.name = "my_menuid", .text = &m_myMenuId},
      {.name = "my_menu", .text = &m_myMenu},
      {.name = "sportstype", .text = &m_sportsType},
      {.name = "historytitle", .text = &m_historyTitle},
      {.name = "scheduletitle", .text = &m_scheduleTitle},
  };
  return ParseNode(node, true, attributes, children);
}

const CZorvTesra_XmlDd* CZorvTesra_XmlDdSet::GetDdAt(int index) const {
  return ItemAt<CZorvTesra_XmlDd>(m_dd, index);
}

// Name is stored undecoded. Each dd child becomes a CZorvTesra_XmlDd appended to m_dd, and its
// text is handed over through SetOwnText.
BOOL CZorvTesra_XmlDdSet::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {"name", &m_name, false},
  };
  const ChildRule children[] = {
      {.name = "dd", .create = &Make<CZorvTesra_XmlDd>, .ownText = true, .list = &m_dd},
  };
  return ParseNode(node, true, attributes, children);
}

// Replaces the inherited Parse, so it must list param itself with the decoding flag; dropping that
// entry would leave GetParam empty for every dd.
BOOL CZorvTesra_XmlDd::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {"param", &m_param, true},
      {"id", &m_id, false},
  };
  return ParseNode(node, true, attributes, {});
}

const CZorvTesra_XmlList* CZorvTesra_XmlListSet::GetListAt(int index) const {
  return ItemAt<CZorvTesra_XmlList>(m_list, index);
}

// List children become objects that take their own text. Settingparam is a plain text child of the
// set itself, not of any list.
BOOL CZorvTesra_XmlListSet::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {"name", &m_name, false},
  };
  const ChildRule children[] = {
      {.name = "list", .create = &Make<CZorvTesra_XmlList>, .ownText = true, .list = &m_list},
      {.name = "settingparam", .text = &m_settingParam},
  };
  return ParseNode(node, true, attributes, children);
}

const CZorvTesra_XmlIodParam* CZorvTesra_XmlList::GetIodParamObject() const {
  return static_cast<const CZorvTesra_XmlIodParam*>(m_iodParamObject.get());
}

// Five attributes, of which only param is percent-decoded.
BOOL CZorvTesra_XmlList::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {"param", &m_param, true},      {"medalkind", &m_medalKind, false},
      {"imageid", &m_imageId, false}, {"disciplineid", &m_disciplineId, false},
      {"nocid", &m_nocId, false},
  };
  // The iodparam rule fills two targets from the same child. Its text goes to m_iodParam, and a
  // CZorvTesra_XmlIodParam object holding the iodyn attribute goes to m_iodParamObject.
  const ChildRule children[] = {
      {.name = "noc", .text = &m_noc},
      {.name = "discipline", .text = &m_discipline},
      {.name = "delparam", .text = &m_delParam},
      {.name = "iodparam",
       .text = &m_iodParam,
       .create = &Make<CZorvTesra_XmlIodParam>,
       .single = &m_iodParamObject},
  };
  return ParseNode(node, true, attributes, children);
}

// Reads only iodyn, stored undecoded; the element's text is kept by the enclosing list, not here.
BOOL CZorvTesra_XmlIodParam::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {"iodyn", &m_iodyn, false},
  };
  return ParseNode(node, true, attributes, {});
}

// Contentsid is the only repeatable child here and uses texts, so each occurrence adds an entry to
// m_contentsid. Every other child keeps one text.
BOOL CZorvTesra_XmlDetail::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {"name", &m_name, false},
  };
  const ChildRule children[] = {
      {.name = "event", .text = &m_event},
      {.name = "discipline", .text = &m_discipline},
      {.name = "venue", .text = &m_venue},
      {.name = "remark", .text = &m_remark},
      {.name = "date", .text = &m_date},
      {.name = "imageid", .text = &m_imageId},
      {.name = "unit", .text = &m_unit},
      {.name = "newsid", .text = &m_newsId},
      {.name = "weatherid", .text = &m_weatherId},
      {.name = "temperature", .text = &m_temperature},
      {.name = "windspeed", .text = &m_windSpeed},
      {.name = "humidity", .text = &m_humidity},
      {.name = "tel", .text = &m_tel},
      {.name = "status", .text = &m_status},
      {.name = "top", .text = &m_top},
      {.name = "bottom", .text = &m_bottom},
      {.name = "contentsid", .texts = &m_contentsid},
  };
  return ParseNode(node, true, attributes, children);
}

const CZorvTesra_XmlLink* CZorvTesra_XmlLinkSet::GetLinkAt(int index) const {
  return ItemAt<CZorvTesra_XmlLink>(m_link, index);
}

// Mirrors ddset: an undecoded name plus one CZorvTesra_XmlLink per link child, each receiving its
// own text.
BOOL CZorvTesra_XmlLinkSet::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {"name", &m_name, false},
  };
  const ChildRule children[] = {
      {.name = "link", .create = &Make<CZorvTesra_XmlLink>, .ownText = true, .list = &m_link},
  };
  return ParseNode(node, true, attributes, children);
}

const CZorvTesra_XmlTableHeader* CZorvTesra_XmlTable::GetHeader() const {
  return static_cast<const CZorvTesra_XmlTableHeader*>(m_header.get());
}
const CZorvTesra_XmlTableBody* CZorvTesra_XmlTable::GetBody() const {
  return static_cast<const CZorvTesra_XmlTableBody*>(m_body.get());
}

// The table keeps only its name. The cells live in the header's td texts and in each body row.
BOOL CZorvTesra_XmlTable::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {"name", &m_name, false},
  };
  const ChildRule children[] = {
      {.name = "header", .create = &Make<CZorvTesra_XmlTableHeader>, .single = &m_header},
      {.name = "body", .create = &Make<CZorvTesra_XmlTableBody>, .single = &m_body},
  };
  return ParseNode(node, true, attributes, children);
}

// Header cells are collected without blankForEmpty, unlike row cells, so the two td lists are not
// filled by the same rule.
BOOL CZorvTesra_XmlTableHeader::Parse(XmlNodeRef node) {
  const ChildRule children[] = {
      {.name = "td", .texts = &m_td},
  };
  return ParseNode(node, false, {}, children);
}

const CZorvTesra_XmlTableRow* CZorvTesra_XmlTableBody::GetTrAt(int index) const {
  return ItemAt<CZorvTesra_XmlTableRow>(m_tr, index);
}

// Each tr becomes a CZorvTesra_XmlTableRow in m_tr; the body keeps nothing else.
BOOL CZorvTesra_XmlTableBody::Parse(XmlNodeRef node) {
  const ChildRule children[] = {
      {.name = "tr", .create = &Make<CZorvTesra_XmlTableRow>, .list = &m_tr},
  };
  return ParseNode(node, false, {}, children);
}

// Param holds the row's decoded query. The td rule here is the only one that sets blankForEmpty.
BOOL CZorvTesra_XmlTableRow::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {"param", &m_param, true},
  };
  const ChildRule children[] = {
      {.name = "td", .texts = &m_td, .blankForEmpty = true},
  };
  return ParseNode(node, true, attributes, children);
}

// Its resultcode and resultmsg are stored apart from the response's own pair of the same names.
BOOL CZorvTesra_XmlPopup::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {"name", &m_name, false},
  };
  const ChildRule children[] = {
      {.name = "resultcode", .text = &m_resultCode},
      {.name = "resultmsg", .text = &m_resultMsg},
  };
  return ParseNode(node, true, attributes, children);
}

const CZorvTesra_XmlTime* CZorvTesra_XmlSearchTerm::GetTime() const {
  return static_cast<const CZorvTesra_XmlTime*>(m_time.get());
}
const CZorvTesra_XmlDate* CZorvTesra_XmlSearchTerm::GetDate() const {
  return static_cast<const CZorvTesra_XmlDate*>(m_date.get());
}

// Time and date are single objects that take their own text. Both are CZorvTesra_XmlTextParam
// subclasses, so their param is read by the inherited Parse.
BOOL CZorvTesra_XmlSearchTerm::Parse(XmlNodeRef node) {
  const ChildRule children[] = {
      {.name = "time", .create = &Make<CZorvTesra_XmlTime>, .ownText = true, .single = &m_time},
      {.name = "date", .create = &Make<CZorvTesra_XmlDate>, .ownText = true, .single = &m_date},
  };
  return ParseNode(node, true, {}, children);
}

// Name is kept undecoded and is the key FindNoData compares. The text arrives through the nodata
// rule's ownText.
BOOL CZorvTesra_XmlNoData::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {"name", &m_name, false},
  };
  return ParseNode(node, true, attributes, {});
}

const CZorvTesra_XmlPrevNavi* CZorvTesra_XmlPageInfo::GetPrevNavi() const {
  return static_cast<const CZorvTesra_XmlPrevNavi*>(m_prevNavi.get());
}
const CZorvTesra_XmlPageSet* CZorvTesra_XmlPageInfo::GetPageSet() const {
  return static_cast<const CZorvTesra_XmlPageSet*>(m_pageSet.get());
}
const CZorvTesra_XmlNextNavi* CZorvTesra_XmlPageInfo::GetNextNavi() const {
  return static_cast<const CZorvTesra_XmlNextNavi*>(m_nextNavi.get());
}

// All three children are CZorvTesra_XmlPageList subclasses, so all of them parse with
// CZorvTesra_XmlPageList::Parse.
BOOL CZorvTesra_XmlPageInfo::Parse(XmlNodeRef node) {
  const ChildRule children[] = {
      {.name = "prevnavi", .create = &Make<CZorvTesra_XmlPrevNavi>, .single = &m_prevNavi},
      {.name = "pageset", .create = &Make<CZorvTesra_XmlPageSet>, .single = &m_pageSet},
      {.name = "nextnavi", .create = &Make<CZorvTesra_XmlNextNavi>, .single = &m_nextNavi},
  };
  return ParseNode(node, false, {}, children);
}

const CZorvTesra_XmlPage* CZorvTesra_XmlPageList::GetPageAt(int index) const {
  return ItemAt<CZorvTesra_XmlPage>(m_page, index);
}

// Shared by prevnavi, pageset and nextnavi, none of which override it. Each page child becomes a
// CZorvTesra_XmlPage with its own text and decoded param.
BOOL CZorvTesra_XmlPageList::Parse(XmlNodeRef node) {
  const ChildRule children[] = {
      {.name = "page", .create = &Make<CZorvTesra_XmlPage>, .ownText = true, .list = &m_page},
  };
  return ParseNode(node, false, {}, children);
}


