// The response document's element classes, one per kind of element, from the document element
// down. Each keeps copies of the attributes and child texts it reads and owns the objects of its
// child elements. Getters: a text returns the stored text (empty when absent); an object returns
// the owned pointer (null when absent or dropped); a list offers ...At(index) (null outside
// 0..count-1) and ...Count(). Everything a getter returns lives as long as the tree, so a caller
// copies what it keeps. "param" and "uparam" attributes are stored percent-decoded.
#pragma once

#include <string>

#include "CZorvTesra_XmlElement.h"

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

// the document element, whatever its name
class CZorvTesra_XmlResponse : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const std::u16string& GetResultCode() const { return m_resultCode; }
  const std::u16string& GetResultMsg() const { return m_resultMsg; }
  const CZorvTesra_XmlData* GetData() const;

 private:
  std::u16string m_resultCode;
  std::u16string m_resultMsg;
  ElementPtr m_data;
};

// "data" (in the document element)
class CZorvTesra_XmlData : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const CZorvTesra_XmlMeta* GetMeta() const;
  const std::u16string& GetDdSelected() const { return m_ddSelected; }
  const CZorvTesra_XmlDdSet* GetDdSetAt(int index) const;
  int GetDdSetCount() const { return CountOf(m_ddSet); }
  const CZorvTesra_XmlListSet* GetListSetAt(int index) const;
  int GetListSetCount() const { return CountOf(m_listSet); }
  const CZorvTesra_XmlDetail* GetDetail() const;
  const CZorvTesra_XmlLinkSet* GetLinkSetAt(int index) const;
  int GetLinkSetCount() const { return CountOf(m_linkSet); }
  const CZorvTesra_XmlTable* GetTable() const;
  const CZorvTesra_XmlPopup* GetPopup() const;
  const CZorvTesra_XmlSearchTerm* GetSearchTerm() const;
  const std::u16string& GetListSelected() const { return m_listSelected; }
  const CZorvTesra_XmlNoData* GetNoDataAt(int index) const;
  int GetNoDataCount() const { return CountOf(m_noData); }
  const CZorvTesra_XmlPageInfo* GetPageInfo() const;
  // The first "nodata" whose name is exactly `name`, or null (also for a null name).
  const CZorvTesra_XmlNoData* FindNoData(const WCHAR* name) const;

 private:
  ElementPtr m_meta;
  std::u16string m_ddSelected;
  ElementList m_ddSet;
  ElementList m_listSet;
  ElementPtr m_detail;
  ElementList m_linkSet;
  ElementPtr m_table;
  ElementPtr m_popup;
  ElementPtr m_searchTerm;
  std::u16string m_listSelected;
  ElementList m_noData;
  ElementPtr m_pageInfo;
};

// "meta" (data)
class CZorvTesra_XmlMeta : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const std::u16string& GetUparam() const { return m_uparam; }
  const std::u16string& GetTitle() const { return m_title; }
  const std::u16string& GetSubtitle() const { return m_subtitle; }
  const std::u16string& GetNocId() const { return m_nocId; }
  const std::u16string& GetNoc() const { return m_noc; }
  const std::u16string& GetNocRank() const { return m_nocRank; }
  const std::u16string& GetCurPage() const { return m_curPage; }
  const std::u16string& GetPageSize() const { return m_pageSize; }
  const std::u16string& GetListSize() const { return m_listSize; }
  const std::u16string& GetTotSize() const { return m_totSize; }
  const std::u16string& GetMedalGoldCnt() const { return m_medalGoldCnt; }
  const std::u16string& GetMedalSilverCnt() const { return m_medalSilverCnt; }
  const std::u16string& GetMedalBronzeCnt() const { return m_medalBronzeCnt; }
  const std::u16string& GetMyNocId() const { return m_myNocId; }
  const std::u16string& GetMyNoc() const { return m_myNoc; }
  const std::u16string& GetMyMenuId() const { return m_myMenuId; }
  const std::u16string& GetMyMenu() const { return m_myMenu; }
  const std::u16string& GetSportsType() const { return m_sportsType; }
  const std::u16string& GetHistoryTitle() const { return m_historyTitle; }
  const std::u16string& GetScheduleTitle() const { return m_scheduleTitle; }

 private:
  std::u16string m_uparam;
  std::u16string m_title;
  std::u16string m_subtitle;
  std::u16string m_nocId;
  std::u16string m_noc;
  std::u16string m_nocRank;
  std::u16string m_curPage;
  std::u16string m_pageSize;
  std::u16string m_listSize;
  std::u16string m_totSize;
  std::u16string m_medalGoldCnt;
  std::u16string m_medalSilverCnt;
  std::u16string m_medalBronzeCnt;
  std::u16string m_myNocId;
  std::u16string m_myNoc;
  std::u16string m_myMenuId;
  std::u16string m_myMenu;
  std::u16string m_sportsType;
  std::u16string m_historyTitle;
  std::u16string m_scheduleTitle;
};

// "ddset" (data, repeatable)
class CZorvTesra_XmlDdSet : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const std::u16string& GetName() const { return m_name; }
  const CZorvTesra_XmlDd* GetDdAt(int index) const;
  int GetDdCount() const { return CountOf(m_dd); }

 private:
  std::u16string m_name;
  ElementList m_dd;
};

// "dd" (ddset)
class CZorvTesra_XmlDd : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  void SetOwnText(std::u16string text) override { m_text = std::move(text); }
  const std::u16string& GetText() const { return m_text; }
  const std::u16string& GetParam() const { return m_param; }
  const std::u16string& GetId() const { return m_id; }

 private:
  std::u16string m_text;
  std::u16string m_param;
  std::u16string m_id;
};

// "listset" (data, repeatable)
class CZorvTesra_XmlListSet : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const std::u16string& GetName() const { return m_name; }
  const CZorvTesra_XmlList* GetListAt(int index) const;
  int GetListCount() const { return CountOf(m_list); }
  const std::u16string& GetSettingParam() const { return m_settingParam; }

 private:
  std::u16string m_name;
  ElementList m_list;
  std::u16string m_settingParam;
};

// "list" (listset)
class CZorvTesra_XmlList : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  void SetOwnText(std::u16string text) override { m_text = std::move(text); }
  const std::u16string& GetText() const { return m_text; }
  const std::u16string& GetParam() const { return m_param; }
  const std::u16string& GetMedalKind() const { return m_medalKind; }
  const std::u16string& GetImageId() const { return m_imageId; }
  const std::u16string& GetDisciplineId() const { return m_disciplineId; }
  const std::u16string& GetNocId() const { return m_nocId; }
  const std::u16string& GetNoc() const { return m_noc; }
  const std::u16string& GetDiscipline() const { return m_discipline; }
  const std::u16string& GetDelParam() const { return m_delParam; }
  const std::u16string& GetIodParam() const { return m_iodParam; }
  const CZorvTesra_XmlIodParam* GetIodParamObject() const;

 private:
  std::u16string m_text;
  std::u16string m_param;
  std::u16string m_medalKind;
  std::u16string m_imageId;
  std::u16string m_disciplineId;
  std::u16string m_nocId;
  std::u16string m_noc;
  std::u16string m_discipline;
  std::u16string m_delParam;
  std::u16string m_iodParam;
  ElementPtr m_iodParamObject;
};

// "iodparam" (list)
class CZorvTesra_XmlIodParam : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const std::u16string& GetIodyn() const { return m_iodyn; }

 private:
  std::u16string m_iodyn;
};

// "detail" (data)
class CZorvTesra_XmlDetail : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const std::u16string& GetName() const { return m_name; }
  const std::u16string& GetEvent() const { return m_event; }
  const std::u16string& GetDiscipline() const { return m_discipline; }
  const std::u16string& GetVenue() const { return m_venue; }
  const std::u16string& GetRemark() const { return m_remark; }
  const std::u16string& GetDate() const { return m_date; }
  const std::u16string& GetImageId() const { return m_imageId; }
  const std::u16string& GetUnit() const { return m_unit; }
  const std::u16string& GetNewsId() const { return m_newsId; }
  const std::u16string& GetWeatherId() const { return m_weatherId; }
  const std::u16string& GetTemperature() const { return m_temperature; }
  const std::u16string& GetWindSpeed() const { return m_windSpeed; }
  const std::u16string& GetHumidity() const { return m_humidity; }
  const std::u16string& GetTel() const { return m_tel; }
  const std::u16string& GetStatus() const { return m_status; }
  const std::u16string& GetTop() const { return m_top; }
  const std::u16string& GetBottom() const { return m_bottom; }
  const WCHAR* GetContentsidAt(int index) const { return TextAt(m_contentsid, index); }
  int GetContentsidCount() const { return CountOf(m_contentsid); }

 private:
  std::u16string m_name;
  std::u16string m_event;
  std::u16string m_discipline;
  std::u16string m_venue;
  std::u16string m_remark;
  std::u16string m_date;
  std::u16string m_imageId;
  std::u16string m_unit;
  std::u16string m_newsId;
  std::u16string m_weatherId;
  std::u16string m_temperature;
  std::u16string m_windSpeed;
  std::u16string m_humidity;
  std::u16string m_tel;
  std::u16string m_status;
  std::u16string m_top;
  std::u16string m_bottom;
  TextList m_contentsid;
};

// "linkset" (data, repeatable)
class CZorvTesra_XmlLinkSet : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const std::u16string& GetName() const { return m_name; }
  const CZorvTesra_XmlLink* GetLinkAt(int index) const;
  int GetLinkCount() const { return CountOf(m_link); }

 private:
  std::u16string m_name;
  ElementList m_link;
};

// "link" (linkset)
class CZorvTesra_XmlLink : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  void SetOwnText(std::u16string text) override { m_text = std::move(text); }
  const std::u16string& GetText() const { return m_text; }
  const std::u16string& GetParam() const { return m_param; }

 private:
  std::u16string m_text;
  std::u16string m_param;
};

// "table" (data)
class CZorvTesra_XmlTable : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const std::u16string& GetName() const { return m_name; }
  const CZorvTesra_XmlTableHeader* GetHeader() const;
  const CZorvTesra_XmlTableBody* GetBody() const;

 private:
  std::u16string m_name;
  ElementPtr m_header;
  ElementPtr m_body;
};

// "header" (table)
class CZorvTesra_XmlTableHeader : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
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
  const std::u16string& GetParam() const { return m_param; }
  const WCHAR* GetTdAt(int index) const { return TextAt(m_td, index); }
  int GetTdCount() const { return CountOf(m_td); }

 private:
  std::u16string m_param;
  TextList m_td;
};

// "popup" (data)
class CZorvTesra_XmlPopup : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const std::u16string& GetName() const { return m_name; }
  const std::u16string& GetResultCode() const { return m_resultCode; }
  const std::u16string& GetResultMsg() const { return m_resultMsg; }

 private:
  std::u16string m_name;
  std::u16string m_resultCode;
  std::u16string m_resultMsg;
};

// "searchterm" (data)
class CZorvTesra_XmlSearchTerm : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const CZorvTesra_XmlTime* GetTime() const;
  const CZorvTesra_XmlDate* GetDate() const;

 private:
  ElementPtr m_time;
  ElementPtr m_date;
};

// "time" (searchterm)
class CZorvTesra_XmlTime : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  void SetOwnText(std::u16string text) override { m_text = std::move(text); }
  const std::u16string& GetText() const { return m_text; }
  const std::u16string& GetParam() const { return m_param; }

 private:
  std::u16string m_text;
  std::u16string m_param;
};

// "date" (searchterm)
class CZorvTesra_XmlDate : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  void SetOwnText(std::u16string text) override { m_text = std::move(text); }
  const std::u16string& GetText() const { return m_text; }
  const std::u16string& GetParam() const { return m_param; }

 private:
  std::u16string m_text;
  std::u16string m_param;
};

// "nodata" (data, repeatable)
class CZorvTesra_XmlNoData : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  void SetOwnText(std::u16string text) override { m_text = std::move(text); }
  const std::u16string& GetText() const { return m_text; }
  const std::u16string& GetName() const { return m_name; }

 private:
  std::u16string m_text;
  std::u16string m_name;
};

// "pageinfo" (data)
class CZorvTesra_XmlPageInfo : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const CZorvTesra_XmlPrevNavi* GetPrevNavi() const;
  const CZorvTesra_XmlPageSet* GetPageSet() const;
  const CZorvTesra_XmlNextNavi* GetNextNavi() const;

 private:
  ElementPtr m_prevNavi;
  ElementPtr m_pageSet;
  ElementPtr m_nextNavi;
};

// "prevnavi" (pageinfo)
class CZorvTesra_XmlPrevNavi : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const CZorvTesra_XmlPage* GetPageAt(int index) const;
  int GetPageCount() const { return CountOf(m_page); }

 private:
  ElementList m_page;
};

// "pageset" (pageinfo)
class CZorvTesra_XmlPageSet : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const CZorvTesra_XmlPage* GetPageAt(int index) const;
  int GetPageCount() const { return CountOf(m_page); }

 private:
  ElementList m_page;
};

// "nextnavi" (pageinfo)
class CZorvTesra_XmlNextNavi : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  const CZorvTesra_XmlPage* GetPageAt(int index) const;
  int GetPageCount() const { return CountOf(m_page); }

 private:
  ElementList m_page;
};

// "page" (prevnavi, pageset, nextnavi)
class CZorvTesra_XmlPage : public CZorvTesra_XmlElement {
 public:
  BOOL Parse(XmlNodeRef node) override;
  void SetOwnText(std::u16string text) override { m_text = std::move(text); }
  const std::u16string& GetText() const { return m_text; }
  const std::u16string& GetParam() const { return m_param; }

 private:
  std::u16string m_text;
  std::u16string m_param;
};
