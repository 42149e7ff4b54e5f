// The response document's element classes, one per kind of element, from the document element
// down. Each keeps copies of the attributes and child texts it reads and owns the objects of its
// child elements. Getters: a text returns the stored text (empty when absent); an object returns
// the owned pointer (null when absent or dropped); a list offers ...At(index) (null outside
// 0..count-1) and ...Count(). Everything a getter returns lives as long as the tree, so a caller
// copies what it keeps. "param" and "uparam" attributes are stored percent-decoded.
#pragma once

#include <string>

#include "CZorvTesra_XmlElement.h"

// Declared ahead because the getters of parent classes return pointers to child classes that are
// defined further down.
class CZorvTesra_XmlResponse;
class CZorvTesra_XmlData;
class CZorvTesra_XmlMeta;
class CZorvTesra_XmlDdSet;
class CZorvTesra_XmlDd;
class CZorvTesra_XmlListSet;
class CZorvTesra_XmlList;
class CZorvTesra_XmlIodParam;
class CZorvTesra_XmlDetail;
class CZorvTesra_XmlLinkSet;
class CZorvTesra_XmlLink;
class CZorvTesra_XmlTable;
class CZorvTesra_XmlTableHeader;
class CZorvTesra_XmlTableBody;
class CZorvTesra_XmlTableRow;
class CZorvTesra_XmlPopup;
class CZorvTesra_XmlSearchTerm;
class CZorvTesra_XmlTime;
class CZorvTesra_XmlDate;
class CZorvTesra_XmlNoData;
class CZorvTesra_XmlPageInfo;
class CZorvTesra_XmlPrevNavi;
class CZorvTesra_XmlPageSet;
class CZorvTesra_XmlNextNavi;
class CZorvTesra_XmlPage;

// An element whose text content is what it shows and whose "param" attribute is the query it
// asks for: dd, list, link, time, date and page. One with more attributes reads "param" in its own
// Parse with the rest.
class CZorvTesra_XmlTextParam : public CZorvTesra_XmlElement {
 public:
  // Reads only the param attribute. The text comes separately, from SetOwnText.
  BOOL Parse(XmlNodeRef node) override;
  // Final, so dd, list and the other subclasses cannot store their text elsewhere. Every rule that
  // creates one of these classes sets ownText.
  void SetOwnText(XmlText text) final { m_text = text; }
  const XmlText& GetText() const { return m_text; }
  const XmlText& GetParam() const { return m_param; }

 protected:
  // Stays empty unless the parent's rule hands over the element's own text.
  XmlText m_text;
  // Protected so that dd and list can point their own attribute rules at it.
  XmlText m_param;
};

// the document element, whatever its name
class CZorvTesra_XmlResponse : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const XmlText& GetResultCode() const { return m_resultCode; }
  const XmlText& GetResultMsg() const { return m_resultMsg; }
  // Null when the document has no data child; everything below the result code and message hangs
  // from it.
  const CZorvTesra_XmlData* GetData() const;

 private:
  XmlText m_resultCode;
  XmlText m_resultMsg;
  // Owned as the base type; GetData casts it back to CZorvTesra_XmlData.
  ElementPtr m_data;
};

// "data" (in the document element)
class CZorvTesra_XmlData : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const CZorvTesra_XmlMeta* GetMeta() const;
  const XmlText& GetDdSelected() const { return m_ddSelected; }
  const CZorvTesra_XmlDdSet* GetDdSetAt(int index) const;
  // CountOf matches the range that GetDdSetAt accepts: 0 to count-1.
  int GetDdSetCount() const { return CountOf(m_ddSet); }
  const CZorvTesra_XmlListSet* GetListSetAt(int index) const;
  int GetListSetCount() const { return CountOf(m_listSet); }
  const CZorvTesra_XmlDetail* GetDetail() const;
  const CZorvTesra_XmlLinkSet* GetLinkSetAt(int index) const;
  int GetLinkSetCount() const { return CountOf(m_linkSet); }
  const CZorvTesra_XmlTable* GetTable() const;
  const CZorvTesra_XmlPopup* GetPopup() const;
  const CZorvTesra_XmlSearchTerm* GetSearchTerm() const;
  const XmlText& GetListSelected() const { return m_listSelected; }
  const CZorvTesra_XmlNoData* GetNoDataAt(int index) const;
  int GetNoDataCount() const { return CountOf(m_noData); }
  const CZorvTesra_XmlPageInfo* GetPageInfo() const;
  // The first "nodata" whose name is exactly `name`, or null (also for a null name).
  const CZorvTesra_XmlNoData* FindNoData(const WCHAR* name) const;

 private:
  // The single children are owned base pointers, cast back by the getters above. Each holds
  // whatever class its rule in Parse creates.
  ElementPtr m_meta;
  XmlText m_ddSelected;
  // Repeatable children, indexed 0 to count-1 by the matching ...At getter.
  ElementList m_ddSet;
  ElementList m_listSet;
  ElementPtr m_detail;
  ElementList m_linkSet;
  ElementPtr m_table;
  ElementPtr m_popup;
  ElementPtr m_searchTerm;
  XmlText m_listSelected;
  ElementList m_noData;
  ElementPtr m_pageInfo;
};

// "meta" (data)
class CZorvTesra_XmlMeta : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  // Percent-decoded when parsed, unlike every text below.
  const XmlText& GetUparam() const { return m_uparam; }
  const XmlText& GetTitle() const { return m_title; }
  const XmlText& GetSubtitle() const { return m_subtitle; }
  const XmlText& GetNocId() const { return m_nocId; }
  const XmlText& GetNoc() const { return m_noc; }
  const XmlText& GetNocRank() const { return m_nocRank; }
  // Page and size values are stored as text; converting them, and handling empty text, is up to
  // the caller.
  const XmlText& GetCurPage() const { return m_curPage; }
  const XmlText& GetPageSize() const { return m_pageSize; }
  const XmlText& GetListSize() const { return m_listSize; }
  const XmlText& GetTotSize() const { return m_totSize; }
  // The medal counts are text as well, not numbers.
  const XmlText& GetMedalGoldCnt() const { return m_medalGoldCnt; }
  const XmlText& GetMedalSilverCnt() const { return m_medalSilverCnt; }
  const XmlText& GetMedalBronzeCnt() const { return m_medalBronzeCnt; }
  const XmlText& GetMyNocId() const { return m_myNocId; }
  const XmlText& GetMyNoc() const { return m_myNoc; }
  const XmlText& GetMyMenuId() const { return m_myMenuId; }
  const XmlText& GetMyMenu() const { return m_myMenu; }
  const XmlText& GetSportsType() const { return m_sportsType; }
  const XmlText& GetHistoryTitle() const { return m_historyTitle; }
  const XmlText& GetScheduleTitle() const { return m_scheduleTitle; }

 private:
  XmlText m_uparam;
  XmlText m_title;
  XmlText m_subtitle;
  XmlText m_nocId;
  XmlText m_noc;
  XmlText m_nocRank;
  XmlText m_curPage;
  XmlText m_pageSize;
  XmlText m_listSize;
  XmlText m_totSize;
  XmlText m_medalGoldCnt;
  XmlText m_medalSilverCnt;
  XmlText m_medalBronzeCnt;
  XmlText m_myNocId;
  XmlText m_myNoc;
  XmlText m_myMenuId;
  XmlText m_myMenu;
  XmlText m_sportsType;
  XmlText m_historyTitle;
  XmlText m_scheduleTitle;
};

// "ddset" (data, repeatable)
class CZorvTesra_XmlDdSet : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  // Undecoded name attribute.
  const XmlText& GetName() const { return m_name; }
  const CZorvTesra_XmlDd* GetDdAt(int index) const;
  int GetDdCount() const { return CountOf(m_dd); }

 private:
  XmlText m_name;
  ElementList m_dd;
};

// "dd" (ddset)
class CZorvTesra_XmlDd : public CZorvTesra_XmlTextParam {
 public:
  BOOL Parse(XmlNodeRef node) override;
  // Undecoded. GetParam and GetText come from the base class.
  const XmlText& GetId() const { return m_id; }

 private:
  XmlText m_id;
};

// "listset" (data, repeatable)
class CZorvTesra_XmlListSet : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const XmlText& GetName() const { return m_name; }
  const CZorvTesra_XmlList* GetListAt(int index) const;
  int GetListCount() const { return CountOf(m_list); }
  // The set's own settingparam text, separate from the param of each list.
  const XmlText& GetSettingParam() const { return m_settingParam; }

 private:
  XmlText m_name;
  ElementList m_list;
  XmlText m_settingParam;
};

// "list" (listset)
class CZorvTesra_XmlList : public CZorvTesra_XmlTextParam {
 public:
  BOOL Parse(XmlNodeRef node) override;
  // These four attribute getters return undecoded values; only the inherited GetParam is decoded.
  const XmlText& GetMedalKind() const { return m_medalKind; }
  const XmlText& GetImageId() const { return m_imageId; }
  const XmlText& GetDisciplineId() const { return m_disciplineId; }
  const XmlText& GetNocId() const { return m_nocId; }
  const XmlText& GetNoc() const { return m_noc; }
  const XmlText& GetDiscipline() const { return m_discipline; }
  const XmlText& GetDelParam() const { return m_delParam; }
  // Text of the iodparam child. The same child also yields GetIodParamObject.
  const XmlText& GetIodParam() const { return m_iodParam; }
  // The same iodparam child read as an object holding iodyn; null when the list has no iodparam.
  const CZorvTesra_XmlIodParam* GetIodParamObject() const;

 private:
  XmlText m_medalKind;
  XmlText m_imageId;
  XmlText m_disciplineId;
  XmlText m_nocId;
  XmlText m_noc;
  XmlText m_discipline;
  XmlText m_delParam;
  XmlText m_iodParam;
  ElementPtr m_iodParamObject;
};

// "iodparam" (list)
class CZorvTesra_XmlIodParam : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  // Undecoded iodyn attribute.
  const XmlText& GetIodyn() const { return m_iodyn; }

 private:
  XmlText m_iodyn;
};

// "detail" (data)
class CZorvTesra_XmlDetail : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const XmlText& GetName() const { return m_name; }
  const XmlText& GetEvent() const { return m_event; }
  const XmlText& GetDiscipline() const { return m_discipline; }
  const XmlText& GetVenue() const { return m_venue; }
  const XmlText& GetRemark() const { return m_remark; }
  const XmlText& GetDate() const { return m_date; }
  const XmlText& GetImageId() const { return m_imageId; }
  const XmlText& GetUnit() const { return m_unit; }
  const XmlText& GetNewsId() const { return m_newsId; }
  const XmlText& GetWeatherId() const { return m_weatherId; }
  const XmlText& GetTemperature() const { return m_temperature; }
  const XmlText& GetWindSpeed() const { return m_windSpeed; }
  const XmlText& GetHumidity() const { return m_humidity; }
  const XmlText& GetTel() const { return m_tel; }
  const XmlText& GetStatus() const { return m_status; }
  const XmlText& GetTop() const { return m_top; }
  const XmlText& GetBottom() const { return m_bottom; }
  // One entry per contentsid child, the only repeated text in detail.
  const WCHAR* GetContentsidAt(int index) const { return TextAt(m_contentsid, index); }
  int GetContentsidCount() const { return CountOf(m_contentsid); }

 private:
  XmlText m_name;
  XmlText m_event;
  XmlText m_discipline;
  XmlText m_venue;
  XmlText m_remark;
  XmlText m_date;
  XmlText m_imageId;
  XmlText m_unit;
  XmlText m_newsId;
  XmlText m_weatherId;
  XmlText m_temperature;
  XmlText m_windSpeed;
  XmlText m_humidity;
  XmlText m_tel;
  XmlText m_status;
  XmlText m_top;
  XmlText m_bottom;
  // Filled by the texts rule, one entry per occurrence.
  TextList m_contentsid;
};

// "linkset" (data, repeatable)
class CZorvTesra_XmlLinkSet : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const XmlText& GetName() const { return m_name; }
  const CZorvTesra_XmlLink* GetLinkAt(int index) const;
  int GetLinkCount() const { return CountOf(m_link); }

 private:
  XmlText m_name;
  ElementList m_link;
};

// "link" (linkset)
class CZorvTesra_XmlLink : public CZorvTesra_XmlTextParam {};

// "table" (data)
class CZorvTesra_XmlTable : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const XmlText& GetName() const { return m_name; }
  const CZorvTesra_XmlTableHeader* GetHeader() const;
  const CZorvTesra_XmlTableBody* GetBody() const;

 private:
  XmlText m_name;
  ElementPtr m_header;
  ElementPtr m_body;
};

// "header" (table)
class CZorvTesra_XmlTableHeader : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  // Header cells are collected without blankForEmpty.
  const WCHAR* GetTdAt(int index) const { return TextAt(m_td, index); }
  int GetTdCount() const { return CountOf(m_td); }

 private:
  TextList m_td;
};

// "body" (table)
class CZorvTesra_XmlTableBody : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const CZorvTesra_XmlTableRow* GetTrAt(int index) const;
  int GetTrCount() const { return CountOf(m_tr); }

 private:
  ElementList m_tr;
};

// "tr" (body)
class CZorvTesra_XmlTableRow : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const XmlText& GetParam() const { return m_param; }
  // Row cells use blankForEmpty, the only td list that does.
  const WCHAR* GetTdAt(int index) const { return TextAt(m_td, index); }
  int GetTdCount() const { return CountOf(m_td); }

 private:
  // The row's percent-decoded param attribute.
  XmlText m_param;
  TextList m_td;
};

// "popup" (data)
class CZorvTesra_XmlPopup : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const XmlText& GetName() const { return m_name; }
  // Separate from CZorvTesra_XmlResponse::GetResultCode: this pair comes from the popup's own
  // children.
  const XmlText& GetResultCode() const { return m_resultCode; }
  const XmlText& GetResultMsg() const { return m_resultMsg; }

 private:
  XmlText m_name;
  XmlText m_resultCode;
  XmlText m_resultMsg;
};

// "searchterm" (data)
class CZorvTesra_XmlSearchTerm : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  // Null when searchterm has no time child; the same holds for GetDate.
  const CZorvTesra_XmlTime* GetTime() const;
  const CZorvTesra_XmlDate* GetDate() const;

 private:
  ElementPtr m_time;
  ElementPtr m_date;
};

// "time" (searchterm)
class CZorvTesra_XmlTime : public CZorvTesra_XmlTextParam {};

// "date" (searchterm)
class CZorvTesra_XmlDate : public CZorvTesra_XmlTextParam {};

// "nodata" (data, repeatable)
class CZorvTesra_XmlNoData : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  // Overrides rather than inheriting the final one, because nodata is not a
  // CZorvTesra_XmlTextParam and so keeps its own m_text.
  void SetOwnText(XmlText text) override { m_text = text; }
  const XmlText& GetText() const { return m_text; }
  // The key that CZorvTesra_XmlData::FindNoData matches exactly.
  const XmlText& GetName() const { return m_name; }

 private:
  XmlText m_text;
  XmlText m_name;
};

// "pageinfo" (data)
class CZorvTesra_XmlPageInfo : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  // Each of the three is null when its child is absent.
  const CZorvTesra_XmlPrevNavi* GetPrevNavi() const;
  const CZorvTesra_XmlPageSet* GetPageSet() const;
  const CZorvTesra_XmlNextNavi* GetNextNavi() const;

 private:
  ElementPtr m_prevNavi;
  ElementPtr m_pageSet;
  ElementPtr m_nextNavi;
};

// The three parts of the paging: each a list of "page" elements.
class CZorvTesra_XmlPageList : public CZorvTesra_XmlElement {
 public:
  // The only Parse for prevnavi, pageset and nextnavi.
  BOOL Parse(XmlNodeRef node) override;
  const CZorvTesra_XmlPage* GetPageAt(int index) const;
  int GetPageCount() const { return CountOf(m_page); }

 private:
  // Holds only CZorvTesra_XmlPage objects, which is what GetPageAt casts to.
  ElementList m_page;
};

// "prevnavi" (pageinfo)
class CZorvTesra_XmlPrevNavi : public CZorvTesra_XmlPageList {};

// "pageset" (pageinfo)
class CZorvTesra_XmlPageSet : public CZorvTesra_XmlPageList {};

// "nextnavi" (pageinfo)
class CZorvTesra_XmlNextNavi : public CZorvTesra_XmlPageList {};

// "page" (prevnavi, pageset, nextnavi)
class CZorvTesra_XmlPage : public CZorvTesra_XmlTextParam {};
