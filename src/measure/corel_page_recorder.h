/*
 * Declares a librevenge drawing sink whose only working callback is startPage. Every other
 * callback gets an empty body, so libcdr's parser can drive a whole document through it without
 * effect. Results are read through pages() and hasUnsizedPage() after parsing. Both only grow or
 * get set during a parse, so one recorder serves one document.
 */
#pragma once

#include "measure/document_pages.h"

#include <librevenge/librevenge.h>

#include <vector>

namespace pixtally {

// Takes libcdr's drawing calls and keeps only each page's size: the
// svg:width and svg:height of every startPage, in centimetres. Everything
// drawn on the pages is ignored.
class CorelPageRecorder : public librevenge::RVNGDrawingInterface
{
public:
    // The pages in the order they started.
    const std::vector<DocumentPage> &pages() const { return pages_; }
    // Whether a page came without a usable width and height.
    bool hasUnsizedPage() const { return unsizedPage_; }

    // Reads svg:width and svg:height from the page's properties. A page that yields both becomes
    // an entry of pages_; any other page sets the unsized flag instead.
    void startPage(const librevenge::RVNGPropertyList &properties) override;

    // The document's start, end and metadata carry nothing recorded here; sizes come only from
    // each page's start.
    void startDocument(const librevenge::RVNGPropertyList &) override {}
    void endDocument() override {}
    void setDocumentMetaData(const librevenge::RVNGPropertyList &) override {}
    void defineEmbeddedFont(const librevenge::RVNGPropertyList &) override {}
    // Nothing to close: a page's size is complete once startPage has taken it.
    void endPage() override {}
    // Master pages are not counted as pages, so their sizes are ignored.
    void startMasterPage(const librevenge::RVNGPropertyList &) override {}
    void endMasterPage() override {}
    void setStyle(const librevenge::RVNGPropertyList &) override {}
    void startLayer(const librevenge::RVNGPropertyList &) override {}
    void endLayer() override {}
    // Embedded graphics, groups, shapes, text and tables are all passed over; only page starts
    // matter.
    void startEmbeddedGraphics(const librevenge::RVNGPropertyList &) override {}
    void endEmbeddedGraphics() override {}
    void openGroup(const librevenge::RVNGPropertyList &) override {}
    void closeGroup() override {}
    void drawRectangle(const librevenge::RVNGPropertyList &) override {}
    void drawEllipse(const librevenge::RVNGPropertyList &) override {}
    void drawPolygon(const librevenge::RVNGPropertyList &) override {}
    void drawPolyline(const librevenge::RVNGPropertyList &) override {}
    void drawPath(const librevenge::RVNGPropertyList &) override {}
    void drawGraphicObject(const librevenge::RVNGPropertyList &) override {}
    void drawConnector(const librevenge::RVNGPropertyList &) override {}
    void startTextObject(const librevenge::RVNGPropertyList &) override {}
    void endTextObject() override {}
    void startTableObject(const librevenge::RVNGPropertyList &) override {}
    void openTableRow(const librevenge::RVNGPropertyList &) override {}
    void closeTableRow() override {}
    void openTableCell(const librevenge::RVNGPropertyList &) override {}
    void closeTableCell() override {}
    void insertCoveredTableCell(const librevenge::RVNGPropertyList &) override {}
    void endTableObject() override {}
    void insertTab() override {}
    void insertSpace() override {}
    void insertText(const librevenge::RVNGString &) override {}
    void insertLineBreak() override {}
    void insertField(const librevenge::RVNGPropertyList &) override {}
    void openOrderedListLevel(const librevenge::RVNGPropertyList &) override {}
    void openUnorderedListLevel(const librevenge::RVNGPropertyList &) override {}
    void closeOrderedListLevel() override {}
    void closeUnorderedListLevel() override {}
    void openListElement(const librevenge::RVNGPropertyList &) override {}
    void closeListElement() override {}
    void defineParagraphStyle(const librevenge::RVNGPropertyList &) override {}
    void openParagraph(const librevenge::RVNGPropertyList &) override {}
    void closeParagraph() override {}
    void defineCharacterStyle(const librevenge::RVNGPropertyList &) override {}
    void openSpan(const librevenge::RVNGPropertyList &) override {}
    void closeSpan() override {}
    void openLink(const librevenge::RVNGPropertyList &) override {}
    void closeLink() override {}

private:
    // Holds only sized pages, in start order. A page refused by startPage leaves no entry here.
    std::vector<DocumentPage> pages_;
    // Set by the first unsized page and never cleared.
    bool unsizedPage_ = false;
};

} // namespace pixtally
