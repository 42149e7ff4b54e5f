#include "CZorvTesra_XmlElements.h"

const CZorvTesra_XmlData* CZorvTesra_XmlResponse::GetData() const {
  return static_cast<const CZorvTesra_XmlData*>(m_data.get());
}

BOOL CZorvTesra_XmlResponse::Parse(XmlNodeRef node) {
  const ChildRule children[] = {
      {.name = u"resultcode", .text = &m_resultCode},
      {.name = u"resultmsg", .text = &m_resultMsg},
      {.name = u"data", .create = &Make<CZorvTesra_XmlData>, .single = &m_data},
  };
  return ParseNode(node, false, {}, children);
}

const CZorvTesra_XmlMeta* CZorvTesra_XmlData::GetMeta() const {
  return static_cast<const CZorvTesra_XmlMeta*>(m_meta.get());
}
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
  const ChildRule children[] = {
      {.name = u"meta", .create = &Make<CZorvTesra_XmlMeta>, .single = &m_meta},
      {.name = u"ddselected", .text = &m_ddSelected},
      {.name = u"ddset", .create = &Make<CZorvTesra_XmlDdSet>, .list = &m_ddSet},
      {.name = u"listset", .create = &Make<CZorvTesra_XmlListSet>, .list = &m_listSet},
      {.name = u"detail", .create = &Make<CZorvTesra_XmlDetail>, .single = &m_detail},
      {.name = u"linkset", .create = &Make<CZorvTesra_XmlLinkSet>, .list = &m_linkSet},
      {.name = u"table", .create = &Make<CZorvTesra_XmlTable>, .single = &m_table},
      {.name = u"popup", .create = &Make<CZorvTesra_XmlPopup>, .single = &m_popup},
      {.name = u"searchterm", .create = &Make<CZorvTesra_XmlSearchTerm>, .single = &m_searchTerm},
      {.name = u"listselected", .text = &m_listSelected},
      {.name = u"nodata", .create = &Make<CZorvTesra_XmlNoData>, .ownText = true, .list = &m_noData},
      {.name = u"pageinfo", .create = &Make<CZorvTesra_XmlPageInfo>, .single = &m_pageInfo},
  };
  return ParseNode(node, false, {}, children);
}

const CZorvTesra_XmlNoData* CZorvTesra_XmlData::FindNoData(const WCHAR* name) const {
  if (name == nullptr) return nullptr;
  for (const ElementPtr& item : m_noData) {
    const auto* notice = static_cast<const CZorvTesra_XmlNoData*>(item.get());
    if (notice->GetName() == name) return notice;
  }
  return nullptr;
}

BOOL CZorvTesra_XmlMeta::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {u"uparam", &m_uparam, true},
  };
  const ChildRule children[] = {
      {.name = u"title", .text = &m_title},
      {.name = u"subtitle", .text = &m_subtitle},
      {.name = u"nocid", .text = &m_nocId},
      {.name = u"noc", .text = &m_noc},
      {.name = u"noc_rank", .text = &m_nocRank},
      {.name = u"cur_page", .text = &m_curPage},
      {.name = u"page_size", .text = &m_pageSize},
      {.name = u"list_size", .text = &m_listSize},
      {.name = u"tot_size", .text = &m_totSize},
      {.name = u"medal_gold_cnt", .text = &m_medalGoldCnt},
      {.name = u"medal_silver_cnt", .text = &m_medalSilverCnt},
      {.name = u"medal_bronze_cnt", .text = &m_medalBronzeCnt},
      {.name = u"my_nocid", .text = &m_myNocId},
      {.name = u"my_noc", .text = &m_myNoc},
      {.name = u"my_menuid", .text = &m_myMenuId},
      {.name = u"my_menu", .text = &m_myMenu},
      {.name = u"sportstype", .text = &m_sportsType},
      {.name = u"historytitle", .text = &m_historyTitle},
      {.name = u"scheduletitle", .text = &m_scheduleTitle},
  };
  return ParseNode(node, true, attributes, children);
}

const CZorvTesra_XmlDd* CZorvTesra_XmlDdSet::GetDdAt(int index) const {
  return ItemAt<CZorvTesra_XmlDd>(m_dd, index);
}

BOOL CZorvTesra_XmlDdSet::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {u"name", &m_name, false},
  };
  const ChildRule children[] = {
      {.name = u"dd", .create = &Make<CZorvTesra_XmlDd>, .ownText = true, .list = &m_dd},
  };
  return ParseNode(node, true, attributes, children);
}

BOOL CZorvTesra_XmlDd::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {u"param", &m_param, true},
      {u"id", &m_id, false},
  };
  return ParseNode(node, true, attributes, {});
}

const CZorvTesra_XmlList* CZorvTesra_XmlListSet::GetListAt(int index) const {
  return ItemAt<CZorvTesra_XmlList>(m_list, index);
}

BOOL CZorvTesra_XmlListSet::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {u"name", &m_name, false},
  };
  const ChildRule children[] = {
      {.name = u"list", .create = &Make<CZorvTesra_XmlList>, .ownText = true, .list = &m_list},
      {.name = u"settingparam", .text = &m_settingParam},
  };
  return ParseNode(node, true, attributes, children);
}

const CZorvTesra_XmlIodParam* CZorvTesra_XmlList::GetIodParamObject() const {
  return static_cast<const CZorvTesra_XmlIodParam*>(m_iodParamObject.get());
}

BOOL CZorvTesra_XmlList::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {u"param", &m_param, true},      {u"medalkind", &m_medalKind, false},
      {u"imageid", &m_imageId, false}, {u"disciplineid", &m_disciplineId, false},
      {u"nocid", &m_nocId, false},
  };
  const ChildRule children[] = {
      {.name = u"noc", .text = &m_noc},
      {.name = u"discipline", .text = &m_discipline},
      {.name = u"delparam", .text = &m_delParam},
      {.name = u"iodparam",
       .text = &m_iodParam,
       .create = &Make<CZorvTesra_XmlIodParam>,
       .single = &m_iodParamObject},
  };
  return ParseNode(node, true, attributes, children);
}

BOOL CZorvTesra_XmlIodParam::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {u"iodyn", &m_iodyn, false},
  };
  return ParseNode(node, true, attributes, {});
}

BOOL CZorvTesra_XmlDetail::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {u"name", &m_name, false},
  };
  const ChildRule children[] = {
      {.name = u"event", .text = &m_event},
      {.name = u"discipline", .text = &m_discipline},
      {.name = u"venue", .text = &m_venue},
      {.name = u"remark", .text = &m_remark},
      {.name = u"date", .text = &m_date},
      {.name = u"imageid", .text = &m_imageId},
      {.name = u"unit", .text = &m_unit},
      {.name = u"newsid", .text = &m_newsId},
      {.name = u"weatherid", .text = &m_weatherId},
      {.name = u"temperature", .text = &m_temperature},
      {.name = u"windspeed", .text = &m_windSpeed},
      {.name = u"humidity", .text = &m_humidity},
      {.name = u"tel", .text = &m_tel},
      {.name = u"status", .text = &m_status},
      {.name = u"top", .text = &m_top},
      {.name = u"bottom", .text = &m_bottom},
      {.name = u"contentsid", .texts = &m_contentsid},
  };
  return ParseNode(node, true, attributes, children);
}

const CZorvTesra_XmlLink* CZorvTesra_XmlLinkSet::GetLinkAt(int index) const {
  return ItemAt<CZorvTesra_XmlLink>(m_link, index);
}

BOOL CZorvTesra_XmlLinkSet::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {u"name", &m_name, false},
  };
  const ChildRule children[] = {
      {.name = u"link", .create = &Make<CZorvTesra_XmlLink>, .ownText = true, .list = &m_link},
  };
  return ParseNode(node, true, attributes, children);
}

BOOL CZorvTesra_XmlLink::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {u"param", &m_param, true},
  };
  return ParseNode(node, true, attributes, {});
}

const CZorvTesra_XmlTableHeader* CZorvTesra_XmlTable::GetHeader() const {
  return static_cast<const CZorvTesra_XmlTableHeader*>(m_header.get());
}
const CZorvTesra_XmlTableBody* CZorvTesra_XmlTable::GetBody() const {
  return static_cast<const CZorvTesra_XmlTableBody*>(m_body.get());
}

BOOL CZorvTesra_XmlTable::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {u"name", &m_name, false},
  };
  const ChildRule children[] = {
      {.name = u"header", .create = &Make<CZorvTesra_XmlTableHeader>, .single = &m_header},
      {.name = u"body", .create = &Make<CZorvTesra_XmlTableBody>, .single = &m_body},
  };
  return ParseNode(node, true, attributes, children);
}

BOOL CZorvTesra_XmlTableHeader::Parse(XmlNodeRef node) {
  const ChildRule children[] = {
      {.name = u"td", .texts = &m_td},
  };
  return ParseNode(node, false, {}, children);
}

const CZorvTesra_XmlTableRow* CZorvTesra_XmlTableBody::GetTrAt(int index) const {
  return ItemAt<CZorvTesra_XmlTableRow>(m_tr, index);
}

BOOL CZorvTesra_XmlTableBody::Parse(XmlNodeRef node) {
  const ChildRule children[] = {
      {.name = u"tr", .create = &Make<CZorvTesra_XmlTableRow>, .list = &m_tr},
  };
  return ParseNode(node, false, {}, children);
}

BOOL CZorvTesra_XmlTableRow::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {u"param", &m_param, true},
  };
  const ChildRule children[] = {
      {.name = u"td", .texts = &m_td, .blankForEmpty = true},
  };
  return ParseNode(node, true, attributes, children);
}

BOOL CZorvTesra_XmlPopup::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {u"name", &m_name, false},
  };
  const ChildRule children[] = {
      {.name = u"resultcode", .text = &m_resultCode},
      {.name = u"resultmsg", .text = &m_resultMsg},
  };
  return ParseNode(node, true, attributes, children);
}

const CZorvTesra_XmlTime* CZorvTesra_XmlSearchTerm::GetTime() const {
  return static_cast<const CZorvTesra_XmlTime*>(m_time.get());
}
const CZorvTesra_XmlDate* CZorvTesra_XmlSearchTerm::GetDate() const {
  return static_cast<const CZorvTesra_XmlDate*>(m_date.get());
}

BOOL CZorvTesra_XmlSearchTerm::Parse(XmlNodeRef node) {
  const ChildRule children[] = {
      {.name = u"time", .create = &Make<CZorvTesra_XmlTime>, .ownText = true, .single = &m_time},
      {.name = u"date", .create = &Make<CZorvTesra_XmlDate>, .ownText = true, .single = &m_date},
  };
  return ParseNode(node, true, {}, children);
}

BOOL CZorvTesra_XmlTime::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {u"param", &m_param, true},
  };
  return ParseNode(node, true, attributes, {});
}

BOOL CZorvTesra_XmlDate::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {u"param", &m_param, true},
  };
  return ParseNode(node, true, attributes, {});
}

BOOL CZorvTesra_XmlNoData::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {u"name", &m_name, false},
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

BOOL CZorvTesra_XmlPageInfo::Parse(XmlNodeRef node) {
  const ChildRule children[] = {
      {.name = u"prevnavi", .create = &Make<CZorvTesra_XmlPrevNavi>, .single = &m_prevNavi},
      {.name = u"pageset", .create = &Make<CZorvTesra_XmlPageSet>, .single = &m_pageSet},
      {.name = u"nextnavi", .create = &Make<CZorvTesra_XmlNextNavi>, .single = &m_nextNavi},
  };
  return ParseNode(node, false, {}, children);
}

const CZorvTesra_XmlPage* CZorvTesra_XmlPrevNavi::GetPageAt(int index) const {
  return ItemAt<CZorvTesra_XmlPage>(m_page, index);
}

BOOL CZorvTesra_XmlPrevNavi::Parse(XmlNodeRef node) {
  const ChildRule children[] = {
      {.name = u"page", .create = &Make<CZorvTesra_XmlPage>, .ownText = true, .list = &m_page},
  };
  return ParseNode(node, false, {}, children);
}

const CZorvTesra_XmlPage* CZorvTesra_XmlPageSet::GetPageAt(int index) const {
  return ItemAt<CZorvTesra_XmlPage>(m_page, index);
}

BOOL CZorvTesra_XmlPageSet::Parse(XmlNodeRef node) {
  const ChildRule children[] = {
      {.name = u"page", .create = &Make<CZorvTesra_XmlPage>, .ownText = true, .list = &m_page},
  };
  return ParseNode(node, false, {}, children);
}

const CZorvTesra_XmlPage* CZorvTesra_XmlNextNavi::GetPageAt(int index) const {
  return ItemAt<CZorvTesra_XmlPage>(m_page, index);
}

BOOL CZorvTesra_XmlNextNavi::Parse(XmlNodeRef node) {
  const ChildRule children[] = {
      {.name = u"page", .create = &Make<CZorvTesra_XmlPage>, .ownText = true, .list = &m_page},
  };
  return ParseNode(node, false, {}, children);
}

BOOL CZorvTesra_XmlPage::Parse(XmlNodeRef node) {
  const AttributeRule attributes[] = {
      {u"param", &m_param, true},
  };
  return ParseNode(node, true, attributes, {});
}
