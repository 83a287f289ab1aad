/*
 * Writes the fixed XML parts of a one-sheet spreadsheet package, plus a styles part built from the
 * number formats the sheet used. Each part becomes one zip entry that opens with the XML
 * declaration and then holds its body. The parts are constant except the core properties, which
 * carry the creation time, and the styles, whose cell formats must keep the order the header's
 * style indices name, because the sheet's cells refer to formats by those indices.
 */
#include "output/workbook_parts.h"

#include "output/zip_package.h"

#include <QByteArrayView>

namespace pixtally {

namespace {

// Written by AddXmlPart ahead of every part's body.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The .rels and plain .xml parts get their type from the extension defaults; every other part
// needs an override here under the same name it is added with, so renaming a part means changing
// it here as well.
constexpr char kContentTypes[] =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/docProps/app.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" "
    "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "</Types>";

// These Ids are local to this relationships part: rId1 here is the workbook, unlike rId1 in
// kWorkbookRelationships.
constexpr char kPackageRelationships[] =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
    "Target=\"docProps/core.xml\"/>"
    "<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" "
    "Target=\"docProps/app.xml\"/>"
    "</Relationships>";

constexpr char kAppProperties[] =
    "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
    "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
    "<Application>Pixtally</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>"
    "<HeadingPairs><vt:vector size=\"2\" baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr>"
    "</vt:variant><vt:variant><vt:i4>1</vt:i4></vt:variant></vt:vector></HeadingPairs>"
    "<TitlesOfParts><vt:vector size=\"1\" baseType=\"lpstr\"><vt:lpstr>Sheet1</vt:lpstr></vt:vector>"
    "</TitlesOfParts><LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>"
    "<HyperlinksChanged>false</HyperlinksChanged></Properties>";

// r:id="rId1" resolves through kWorkbookRelationships, where rId1 is the worksheet.
constexpr char kWorkbook[] =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView/></bookViews>"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

// Targets are relative to the xl/ folder that holds workbook.xml.
constexpr char kWorkbookRelationships[] =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "</Relationships>";

// Formats of our own are numbered from 164; the numbers below are the
// spreadsheet's built-in ones.
constexpr int kFirstCustomFormat = 164;

QByteArray CoreProperties(const QDateTime &created)
{
    // Converted to UTC first, so the ISO text ends in "Z"; the same instant serves as both created
    // and modified.
    const QByteArray time = created.toUTC().toString(Qt::ISODate).toLatin1();
    return "<cp:coreProperties "
           "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<dc:creator></dc:creator><cp:lastModifiedBy></cp:lastModifiedBy>"
           "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" +
           time +
           "</dcterms:created>"
           "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" +
           time + "</dcterms:modified></cp:coreProperties>";
}

// Calibri 11, the spreadsheet's default font, whose digit the column widths
// are measured in; the headings in its bold.
QByteArray Styles(const std::vector<int> &decimals)
{
    // Worked example, decimals {0, 2}: numFmt 164 is "0" and 165 is "0.00"; cellXfs then holds 4
    // entries, index 0 the default, 1 bold, 2 using format 164 and 3 using 165, so a two-decimal
    // number gets style kFirstNumberStyle + 1 = 3.
    QByteArray xml = "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // With no number formats the numFmts element is left out altogether.
    if (!decimals.empty()) {
        xml += "<numFmts count=\"" + QByteArray::number(decimals.size()) + "\">";
        for (size_t k = 0; k < decimals.size(); ++k) {
            // The format code has one "0" per decimal place after the point, e.g. 3 gives "0.000".
            const QByteArray code = decimals[k] == 0 ? QByteArray("0") : "0." + QByteArray(decimals[k], '0');
            xml += "<numFmt numFmtId=\"" + QByteArray::number(kFirstCustomFormat + k) + "\" formatCode=\"" +
                   code + "\"/>";
        }
        xml += "</numFmts>";
    }
    // The stated counts must match the entries that follow; cellXfs counts the two fixed formats
    // plus one per entry of decimals.
    xml += "<fonts count=\"2\">"
           "<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
           "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
           "borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"" +
           QByteArray::number(kFirstNumberStyle + decimals.size()) +
           "\">"
           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
           "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>";
    // Ties the header's indices to the order of the xf entries written just above; reordering
    // those entries means changing the constants too.
    static_assert(kDefaultStyle == 0 && kHeadingStyle == 1 && kFirstNumberStyle == 2);
    // The k-th number style refers to custom format 164 + k, keeping style kFirstNumberStyle + k
    // paired with decimals[k].
    for (size_t k = 0; k < decimals.size(); ++k)
        xml += "<xf numFmtId=\"" + QByteArray::number(kFirstCustomFormat + k) +
               "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
    xml += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
           "builtinId=\"0\"/></cellStyles>"
           "</styleSheet>";
    return xml;
}

// Each call opens a new entry, and the writes that follow go into it, declaration first.
void AddXmlPart(ZipPackage &package, QByteArrayView name, QByteArrayView body)
{
    package.beginEntry(name);
    package.write(kDeclaration);
    package.write(body);
}

} // namespace

// Entries go into the zip in the order listed, content types first.
void AddPackageParts(ZipPackage &package, const QDateTime &created)
{
    AddXmlPart(package, "[Content_Types].xml", kContentTypes);
    AddXmlPart(package, "_rels/.rels", kPackageRelationships);
    AddXmlPart(package, "docProps/app.xml", kAppProperties);
    // The only one of these parts that varies between calls.
    AddXmlPart(package, "docProps/core.xml", CoreProperties(created));
    AddXmlPart(package, "xl/workbook.xml", kWorkbook);
    AddXmlPart(package, "xl/_rels/workbook.xml.rels", kWorkbookRelationships);
}

void AddStylesPart(ZipPackage &package, const std::vector<int> &decimals)
{
    // Takes the decimals in the order the sheet's number styles were numbered; a different order
    // would give cells the wrong formats.
    AddXmlPart(package, "xl/styles.xml", Styles(decimals));
}

} // namespace pixtally
