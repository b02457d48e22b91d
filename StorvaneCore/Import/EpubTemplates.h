/*
 * Holds the markup and style texts of an EPUB 2 book as constants, with one function that
 * completes them. Small templates are pieces of larger ones: the ncxPoint texts are joined into
 * ncx, and coverMeta, coverItems and coverSpine go into contentOpf. A piece that has marks of its
 * own must be filled before it is inserted, since marks inside an inserted value are not replaced.
 * The templates also refer to each other by path and id, so renaming content.opf, OEBPS/toc.html
 * or a manifest id means changing each text that mentions it, and the archive's entry names with
 * it.
 */
#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <initializer_list>
#include <utility>

// The fixed texts of an EPUB 2 book. A "###NAME###" marks where a text of the document goes; fill()
// puts it there. Every inserted text is escaped by the caller, and fill() never looks into what it
// inserted, so a document text that reads "###TEXT###" stays as it is.
namespace EpubTemplates {

// No line break may follow the text: the EPUB container format wants exactly these bytes in the
// entry "mimetype", which comes first in the archive and is stored uncompressed.
inline constexpr char16_t mimetype[] = u"application/epub+zip";

// Leads a reader to the package file, so full-path has to equal the name of that entry, counted
// from the root of the archive. The raw string starts right behind its parenthesis because an XML
// declaration must be the very first thing in a file.
inline constexpr char16_t container[] = uR"(<?xml version="1.0"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
   <rootfiles>
      <rootfile full-path="content.opf" media-type="application/oebps-package+xml"/>
   </rootfiles>
</container>)";

// The lines after the title, shared by the pages of the book.
#define STORVANE_EPUB_PAGE_HEAD_END                                                                                   \
    u"\n    <meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>\n"                               \
    u"  <link href=\"../stylesheet.css\" rel=\"stylesheet\" type=\"text/css\"/>\n"                                    \
    u"<link href=\"../page_styles.css\" rel=\"stylesheet\" type=\"text/css\"/>\n"                                     \
    u"</head>\n"

// One page of the book. PAGE_TITLE is plain text, HEADING may hold <b>, <i> and <u>.
inline constexpr char16_t page[] = u"<?xml version='1.0' encoding='utf-8'?>\n"
                                   u"<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
                                   u"  <head>\n"
                                   u"    <title>###PAGE_TITLE###</title>" STORVANE_EPUB_PAGE_HEAD_END
                                   u"<body class=\"storvane\">\n"
                                   u"<div class=\"dedication\" id=\"introduction_1\">\n"
                                   u"<p class=\"fmh\"><a href=\"toc.html\" class=\"storvane2\">###HEADING###</a></p>\n"
                                   u"###TEXT###\n"
                                   u"</div></body></html>";

// Lies in the same folder as the pages, whose headings link back to it as "toc.html"; the "../" of
// the style sheet links climbs from there to the root. ITEMS takes finished markup, while TITLE
// stands inside <title>, where tags have no effect.
inline constexpr char16_t toc[] = u"<?xml version='1.0' encoding='utf-8'?>\n"
                                  u"<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
                                  u"  <head>\n"
                                  u"    <title>###TITLE###</title>" STORVANE_EPUB_PAGE_HEAD_END
                                  u"<body class=\"storvane\"><p class=\"fmh\">Contents</p>\n"
                                  u"###ITEMS###\n"
                                  u"</body></html>";

// The picture's path is relative to this page: from OEBPS/cover.xhtml it leads to OEBPS/images/,
// the folder coverItems lists. The svg fills the screen and scales its 500 by 656 units to it. The
// image keeps its proportions inside that box, as is the default in SVG: a square picture is drawn
// 500 by 500, with 78 units free above and below.
inline constexpr char16_t coverPage[] =
    u"<?xml version='1.0' encoding='utf-8'?>\n"
    u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en-US\">\n"
    u"  <head>\n"
    u"    <title>Cover Image</title>" STORVANE_EPUB_PAGE_HEAD_END
    u"  <body class=\"storvane\">\n"
    u"<div class=\"body\">\n"
    u"<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" "
    u"width=\"100%\" height=\"100%\" viewBox=\"0 0 500 656\">\n"
    u"<image width=\"500\" height=\"656\" xlink:href=\"images/###COVER_FILE###\" transform=\"translate(0 0)\"/>\n"
    u"</svg>\n"
    u"</div>\n"
    u"</body>\n"
    u"</html>";

#undef STORVANE_EPUB_PAGE_HEAD_END

// NAV_POINTS: one navigation point per page, in reading order.
inline constexpr char16_t ncx[] = uR"(<?xml version='1.0' encoding='utf-8'?>
<ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" version="2005-1" xml:lang="eng">
  <head>
    <meta content="###UUID###" name="dtb:uid"/>
    <meta content="1" name="dtb:depth"/>
    <meta content="storvane" name="dtb:generator"/>
    <meta content="0" name="dtb:totalPageCount"/>
    <meta content="0" name="dtb:maxPageNumber"/>
  </head>
  <docTitle>
    <text>###TITLE###</text>
  </docTitle>
  <navMap>
###NAV_POINTS###  </navMap>
</ncx>)";

// The same number goes into three places, and one value for N fills them all: 3 gives the id
// chapter_3, playOrder 3 and the file OEBPS/body_split_3.html. The pages must therefore be
// numbered in reading order and their entries named to match. The path starts at the root, where
// toc.ncx lies. The line break at the end lets the points be joined without a separator.
inline constexpr char16_t ncxPoint[] = uR"(    <navPoint class="fmh" id="chapter_###N###" playOrder="###N###">
      <navLabel>
        <text>###LABEL###</text>
      </navLabel>
      <content src="OEBPS/body_split_###N###.html"/>
    </navPoint>
)";

// COVER_META and COVER are empty for a book without a cover; COVER_SPINE puts the cover page first.
inline constexpr char16_t contentOpf[] = uR"(<?xml version='1.0' encoding='utf-8'?>
<package xmlns="http://www.idpf.org/2007/opf" unique-identifier="uuid_id" version="2.0">
  <metadata  xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" xmlns:opf="http://www.idpf.org/2007/opf" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
    <dc:publisher>x</dc:publisher>
    <dc:language>en</dc:language>
    <dc:title>###TITLE###</dc:title>
###COVER_META###    <dc:identifier id="uuid_id" opf:scheme="uuid">###UUID###</dc:identifier>
    <dc:subject>TRV000000</dc:subject>
  </metadata>
  <manifest>
###COVER###
###SPLITS###
###IMAGES###
    <item href="page_styles.css" id="page_css" media-type="text/css"/>
    <item href="stylesheet.css" id="css" media-type="text/css"/>
    <item href="OEBPS/toc.html" id="toc" media-type="application/xhtml+xml"/>
    <item href="toc.ncx" id="ncx" media-type="application/x-dtbncx+xml"/>
  </manifest>
  <spine toc="ncx">
###COVER_SPINE###<itemref idref="toc"/>

###NCX###
  </spine>
  <guide>
    <reference href="OEBPS/toc.html" title="Table of Contents" type="toc"/>
  </guide>
</package>)";

// The content value is the manifest id of the picture in coverItems, not a file name; the two must
// stay equal for a reader to find the cover. The text brings its own line break, so an empty
// COVER_META leaves no blank line in the package file.
inline constexpr char16_t coverMeta[] = u"    <meta name=\"cover\" content=\"cover\"/>\n";
// Two manifest entries, the picture and the page that shows it. MEDIA_TYPE has to describe the
// picture's real content, and COVER_FILE must be the same name that coverPage receives.
inline constexpr char16_t coverItems[] =
    u"<item href=\"OEBPS/images/###COVER_FILE###\" id=\"cover\" media-type=\"###MEDIA_TYPE###\"/>"
    u"<item href=\"OEBPS/cover.xhtml\" id=\"uoqPyJdKsq5wvst4kVmgnj8\" media-type=\"application/xhtml+xml\"/>";
// The idref repeats the id of the cover page in coverItems; a spine entry without a matching
// manifest item makes the package invalid.
inline constexpr char16_t coverSpine[] = u"<itemref idref=\"uoqPyJdKsq5wvst4kVmgnj8\"/>\n";

// Content of page_styles.css, which the shared page head links next to stylesheet.css. It is kept
// apart from the class rules and sets only the page margins.
inline constexpr char16_t pageStyles[] = u"        @page {\n"
                                         u"            margin-bottom: 5pt;\n"
                                         u"            margin-top: 5pt\n"
                                         u"            }";

// The book's style sheet: the rules of the page, the contents and the paragraphs, and those of the
// three paragraphs of a speech (cue, parenthetical, dialogue), and underlining.
inline constexpr char16_t stylesheet[] = uR"(.body {
    display: block
    }
.storvane {
    display: block;
    font-size: 1.41667em;
    line-height: 1.2;
    padding-left: 0;
    padding-right: 0;
    margin: 0 5pt
    }
.storvane2 {
    line-height: 1.2
    }
.storvane3 {
    display: block;
    font-family: serif;
    font-size: 0.70588em;
    font-style: normal;
    font-weight: bold;
    text-align: justify;
    margin-top: 2em;
    margin-bottom: 1em;
    }
.storvane4 {
    display: block;
    text-align: center
    }
.cn {
    display: block;
    font-family: serif;
    font-size: 1em;
    font-style: italic;
    font-weight: normal;
    line-height: 1.2;
    text-align: right;
    text-indent: 0;
    margin: 20% 0 1em
    }
.cotj {
    display: block;
    font-family: serif;
    font-size: 0.70588em;
    font-style: normal;
    font-weight: normal;
    text-align: justify;
    margin: 0 0 1em 0;
    }
.cotl {
    display: block;
    font-family: serif;
    font-size: 0.70588em;
    font-style: normal;
    font-weight: normal;
    text-align: left;
    margin: 0 0 1em 0;
    }
.cotr {
    display: block;
    font-family: serif;
    font-size: 0.70588em;
    font-style: normal;
    font-weight: normal;
    text-align: right;
    margin: 0 0 1em 0;
    }
.cotc {
    display: block;
    font-family: serif;
    font-size: 0.70588em;
    font-style: normal;
    font-weight: normal;
    text-align: center;
    margin: 0 0 1em 0;
    }
.dedication {
    display: block;
    text-align: center
    }
.dropcap {
    display: inline;
    font-family: serif;
    font-size: 1.83333em;
    line-height: 1.2
    }
.ep {
    display: block;
    font-family: serif;
    font-size: 0.70588em;
    font-style: normal;
    font-weight: normal;
    text-align: center;
    text-indent: 0;
    margin: 2em 3em 0
    }
.eps {
    display: block;
    font-family: serif;
    font-size: 0.70588em;
    font-style: normal;
    font-weight: normal;
    text-align: center;
    text-indent: 0;
    margin: 1em 3em 2.5em
    }
.fmh {
    display: block;
    font-family: serif;
    font-size: 1em;
    font-style: normal;
    font-weight: normal;
    line-height: 1.2;
    text-align: left;
    text-indent: 0;
    margin: 20% 0 2em 0
    }
.spb {
    display: block;
    font-family: serif;
    font-size: 0.70588em;
    font-style: normal;
    font-weight: normal;
    text-align: justify;
    text-indent: 0;
    margin: 3em 0 0
    }
.tocbmh {
    display: block;
    font-family: serif;
    font-size: 0.70588em;
    font-style: normal;
    font-weight: normal;
    text-align: left;
    text-indent: 0;
    margin: 0.5em 0 0
    }
.toccn {
    display: block;
    font-family: serif;
    font-size: 0.70588em;
    font-style: normal;
    font-weight: normal;
    text-align: left;
    text-indent: 0;
    margin: 0.5em 0
    }
.toccn2 {
    display: block;
    font-family: serif;
    font-size: 0.70588em;
    font-style: normal;
    font-weight: normal;
    text-align: left;
    text-indent: 0;
    margin: 0.5em 0 0 1em;
    }
.tocfmh {
    display: block;
    font-family: serif;
    font-size: 0.70588em;
    font-style: normal;
    font-weight: normal;
    text-align: left;
    text-indent: 0;
    margin: 0 0 0.5em
    }
.cue {
    display: block;
    font-family: serif;
    font-size: 0.70588em;
    font-weight: bold;
    text-align: center;
    margin: 1em 0 0 0;
    }
.parenthetical {
    display: block;
    font-family: serif;
    font-size: 0.70588em;
    font-style: italic;
    text-align: center;
    margin: 0;
    }
.dialogue {
    display: block;
    font-family: serif;
    font-size: 0.70588em;
    text-align: center;
    margin: 0 15% 1em 15%;
    }
.underline {
    text-decoration: underline
    }
)";

// The template with every "###NAME###" of `values` replaced by its text, in one pass over the template.
// A mark without a value stays as it is.
inline QString fill(QStringView text, std::initializer_list<std::pair<QStringView, QStringView>> values)
{
    // Works through the template from mark to mark, with `at` as the first character not yet
    // copied. For "<a>###N###</a>" and N = "7", open is 3, close is 7 and the name is the one
    // character at 6; "<a>" and "7" are appended, `at` becomes 10 and the rest gives "<a>7</a>".
    QString result;
    // Only a first estimate; long values let the string grow beyond it.
    result.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u"###", at);
        if (open < 0)
            break;
        // The search starts behind the opening signs, or it would find those again. An opening
        // without a closing ends the loop, and the text from `at` on is copied unchanged.
        const qsizetype close = text.indexOf(u"###", open + 3);
        if (close < 0)
            break;
        const QStringView name = text.mid(open + 3, close - open - 3);
        // The comparison is exact, including case. If a name is listed twice, the first one
        // counts.
        const auto value = std::find_if(values.begin(), values.end(), [&](const auto &pair) { return pair.first == name; });
        if (value == values.end()) {
            // Only the opening signs are passed over, because the closing ones may open the next
            // mark. With B alone known, "###A###B###" first yields "###"; the next round starts at
            // "A", finds B between the second and third signs and gives "###A" followed by B's
            // text. Each round moves at least three characters on, so the loop ends.
            result += text.mid(at, open + 3 - at);
            at = open + 3;
            continue;
        }
        result += text.mid(at, open - at);
        // The value goes to the result and not back into the template, so the search never meets
        // it.
        result += value->second;
        at = close + 3;
    }
    // Copies what follows the last mark, or the whole template when it has none.
    result += text.mid(at);
    return result;
}

} // namespace EpubTemplates
