/*
 * Pairs markdown input with the display expected from it, in two constexpr tables that share one
 * row type: ordinary formatting first, then input that must stay inert. Nothing here parses or
 * compares, so the rows carry the whole expectation and a check written for one table can run over
 * the other. A change to the notation of the expected text has to reach both tables. As inline
 * constants they can be included from several test sources without clashing definitions.
 */
#pragma once

#include <QString>

#include <array>

// Inline markdown of briefs and what it shows, checked on the parsed runs and again on the
// document Qt builds from the rich text. In `shown`, unstyled text stands as it is and a styled
// stretch as {flags|text}: b bold, i italic, s struck through, c code, @address a link. Line
// breaks show as \n.
namespace morvelle::test {

// Holds three pointers to string literals, so a row is a compile-time constant that owns nothing
// and needs no QString built at start-up. The fields are filled by position and have the same
// type: swapping the input and the expected text still compiles, and goes unnoticed in rows where
// both are equal, such as the one for stars between spaces.
struct InlineMarkdownCase {
    // Puts the rule that the row pins into words. Nothing checks that names differ, so give a new
    // row its own name across both tables, or a failure reported by name could point at two rows.
    const char* name;
    // The input after C++ has resolved its escapes: a doubled backslash in the source is one
    // backslash here. The row for a backslash line break therefore holds a backslash followed by a
    // newline, and expects the newline alone. Convert the bytes as UTF-8: the object replacement
    // character is spelt as three bytes, and reading them as Latin-1 would give three characters.
    // The space after that escape also matters, because a hex digit there would be taken into it.
    const char* markdown;
    // Where flags combine, b comes before i or c and a link address comes last, so bold code is
    // {bc|v2}, never {cb|v2}. A nested style splits the text and each piece repeats the outer
    // flag: italic inside bold gives three stretches, b, bi and b. Neighbours with equal flags and
    // address merge, so two identical mail links side by side make one stretch. Addresses appear
    // percent-encoded, with a space as %20, while the visible text keeps its characters.
    const char* shown;
};

// The array size is deduced from the rows, so adding one needs no count, but each must name its
// type for the deduction to work. Several rows pin which mark wins. In 2*3*4 the stars make the 3
// italic, though underscores inside a word do nothing. In **foo* the single closing star pairs
// with one opening star and the other stays as text. A code span beats a link that starts before
// it, and an inner link turns the outer brackets into text.
inline constexpr std::array kInlineMarkdownCases{
    InlineMarkdownCase{"bold", "**Ship** the build", "{b|Ship} the build"},
    InlineMarkdownCase{"bold with underscores", "__Ship__ it", "{b|Ship} it"},
    InlineMarkdownCase{"italic with stars", "*soon* please", "{i|soon} please"},
    InlineMarkdownCase{"italic with underscores", "_soon_ please", "{i|soon} please"},
    InlineMarkdownCase{"no emphasis inside a word with underscores", "snake_case_name, 2*3*4",
                       "snake_case_name, 2{i|3}4"},
    InlineMarkdownCase{"stars between spaces are text", "a * b * c", "a * b * c"},
    InlineMarkdownCase{"bold and italic at once", "***both***", "{bi|both}"},
    InlineMarkdownCase{"italic inside bold", "**bold *and italic* inside**", "{b|bold }{bi|and italic}{b| inside}"},
    InlineMarkdownCase{"bold inside italic", "*foo**bar**baz*", "{i|foo}{bi|bar}{i|baz}"},
    InlineMarkdownCase{"code span", "run `make test` now", "run {c|make test} now"},
    InlineMarkdownCase{"marks inside code stay literal", "`**not bold** _x_ ~~y~~ [a](https://e.org) \\*`",
                       "{c|**not bold** _x_ ~~y~~ [a](https://e.org) \\*}"},
    InlineMarkdownCase{"double backticks hold a backtick", "`` a ` b ``", "{c|a ` b}"},
    InlineMarkdownCase{"code inside bold", "**Ship `v2`**", "{b|Ship }{bc|v2}"},
    InlineMarkdownCase{"strikethrough", "~~gone~~ and ~also~", "{s|gone} and {s|also}"},
    InlineMarkdownCase{"three tildes are text", "~~~ fence ~~~", "~~~ fence ~~~"},
    InlineMarkdownCase{"link", "[docs](https://example.org/a?b=1)", "{@https://example.org/a?b=1|docs}"},
    InlineMarkdownCase{"link with a title", "[Join](https://meet.example.org/abc \"Standup\") now",
                       "{@https://meet.example.org/abc|Join} now"},
    InlineMarkdownCase{"link in angle brackets", "[plan](<https://e.org/my plan>)", "{@https://e.org/my%20plan|plan}"},
    InlineMarkdownCase{"styled link text", "[**Doc** v2](https://e.org/d)",
                       "{b@https://e.org/d|Doc}{@https://e.org/d| v2}"},
    InlineMarkdownCase{"link inside bold", "**see [Doc](http://e.org/d)**", "{b|see }{b@http://e.org/d|Doc}"},
    InlineMarkdownCase{"mail link", "[mail me](mailto:ann@example.org)", "{@mailto:ann@example.org|mail me}"},
    InlineMarkdownCase{"autolink", "see <https://example.org>", "see {@https://example.org|https://example.org}"},
    InlineMarkdownCase{"mail autolink", "<ann@example.org>", "{@mailto:ann@example.org|ann@example.org}"},
    InlineMarkdownCase{"two links to one address side by side", "<ann@e.org><ann@e.org>",
                       "{@mailto:ann@e.org|ann@e.organn@e.org}"},
    InlineMarkdownCase{"a link holds no link", "[a [b](https://b.org) c](https://a.org)",
                       "[a {@https://b.org|b} c](https://a.org)"},
    InlineMarkdownCase{"code wins over a link", "[not a `link](https://e.org)`", "[not a {c|link](https://e.org)}"},
    InlineMarkdownCase{"an image shows its description", "![chart](https://e.org/c.png) here", "chart here"},
    InlineMarkdownCase{"escapes", "\\*not italic\\* \\[not a link\\](x) \\` \\\\", "*not italic* [not a link](x) ` \\"},
    InlineMarkdownCase{"a backslash before a letter stays", "C:\\Users\\ann", "C:\\Users\\ann"},
    InlineMarkdownCase{"block syntax stays as written", "# Plan\n- one\n> quoted\n1. first\n---",
                       "# Plan\n- one\n> quoted\n1. first\n---"},
    InlineMarkdownCase{"spaces, tabs and line breaks kept", "  two  spaces\t tab\n\nblank line above  \nend  ",
                       "  two  spaces\t tab\n\nblank line above  \nend  "},
    InlineMarkdownCase{"CR LF is one break", "a\r\nb\rc", "a\nb\nc"},
    InlineMarkdownCase{"a backslash line break keeps the break", "line\\\nnext", "line\nnext"},
    InlineMarkdownCase{"styles across a line break", "**two\nlines**", "{b|two\nlines}"},
    InlineMarkdownCase{"emoji", "🎉 **Launch** 🚀 *👍*", "🎉 {b|Launch} 🚀 {i|👍}"},
    InlineMarkdownCase{"emoji sequences kept whole", "👩‍💻 **🇩🇪** ❤️",
                       "👩‍💻 {b|🇩🇪} ❤️"},
    InlineMarkdownCase{"punctuation next to marks", "(**Deadline**): “*today*”", "({b|Deadline}): “{i|today}”"},
    // Unbalanced marks show as written.
    InlineMarkdownCase{"unclosed bold", "**unclosed", "**unclosed"},
    InlineMarkdownCase{"unclosed italic before bold", "*a **b**", "*a {b|b}"},
    InlineMarkdownCase{"one star too many", "**foo*", "*{i|foo}"},
    InlineMarkdownCase{"backtick runs of other lengths", "`open and `` closed?", "`open and `` closed?"},
    InlineMarkdownCase{"unclosed link", "[text](https://e.org", "[text](https://e.org"},
    InlineMarkdownCase{"brackets without a link", "[x] done [ ] todo [ref]", "[x] done [ ] todo [ref]"},
    InlineMarkdownCase{"tildes of other lengths", "~~a~", "~~a~"},
    InlineMarkdownCase{"marks that never close", "**a_ b~~ c", "**a_ b~~ c"},
};

// Hostile text: it shows as written (or as `shown`) and never becomes markup, loads or links.
inline constexpr std::array kHostileMarkdownCases{
    InlineMarkdownCase{"image tag", "<img src=file:///etc/passwd>", "<img src=file:///etc/passwd>"},
    InlineMarkdownCase{"quoted image tag", "<img src=\"file:///tmp/probe.png\" width=\"99\">",
                       "<img src=\"file:///tmp/probe.png\" width=\"99\">"},
    InlineMarkdownCase{"image from a provider", "<img src=\"image://probe/hostile\">",
                       "<img src=\"image://probe/hostile\">"},
    InlineMarkdownCase{"anchor to javascript", "<a href=\"javascript:alert(1)\">click</a>",
                       "<a href=\"javascript:alert(1)\">click</a>"},
    InlineMarkdownCase{"script", "<script>alert(1)</script>", "<script>alert(1)</script>"},
    InlineMarkdownCase{"style sheet",
                       "<style>*{color:red}</style><link rel=stylesheet type=text/css href=file:///tmp/x.css>",
                       "<style>*{color:red}</style><link rel=stylesheet type=text/css href=file:///tmp/x.css>"},
    InlineMarkdownCase{"background image", "<span style=\"background-image:url(file:///tmp/x.png)\">x</span>",
                       "<span style=\"background-image:url(file:///tmp/x.png)\">x</span>"},
    InlineMarkdownCase{"table background", "<table background=file:///tmp/x.png><tr><td>x</td></tr></table>",
                       "<table background=file:///tmp/x.png><tr><td>x</td></tr></table>"},
    InlineMarkdownCase{"comment and character data", "<!-- hidden --> <![CDATA[x]]>", "<!-- hidden --> <![CDATA[x]]>"},
    InlineMarkdownCase{"a break tag is text", "one<br>two</span>", "one<br>two</span>"},
    InlineMarkdownCase{"markdown inside tags", "<b>**x**</b>", "<b>{b|x}</b>"},
    InlineMarkdownCase{"entities are text", "&amp; &lt;b&gt; &#42; &#x3C;img src=x&#x3E; &nbsp;",
                       "&amp; &lt;b&gt; &#42; &#x3C;img src=x&#x3E; &nbsp;"},
    InlineMarkdownCase{"javascript link", "[click](javascript:alert(1))", "click"},
    InlineMarkdownCase{"javascript link in capitals", "[click](JavaScript:alert(1))", "click"},
    InlineMarkdownCase{"javascript autolink", "<javascript:alert(1)>", "javascript:alert(1)"},
    InlineMarkdownCase{"file link", "[passwd](file:///etc/passwd) <file:///etc/passwd>", "passwd file:///etc/passwd"},
    InlineMarkdownCase{"data link", "[x](data:text/html;base64,PHNjcmlwdD4=)", "x"},
    InlineMarkdownCase{"relative link", "[notes](notes/today.md) [up](../x)", "notes up"},
    InlineMarkdownCase{"link without a scheme", "[x](//evil.example/x)", "x"},
    InlineMarkdownCase{"https without a host", "[x](https:javascript:alert(1))", "x"},
    InlineMarkdownCase{"mailto without an address", "[x](mailto:)", "x"},
    InlineMarkdownCase{"image link", "![x](file:///etc/passwd)", "x"},
    InlineMarkdownCase{"quotes in a link address", "[x](https://e.org/\"onmouseover=\"alert(1))",
                       "{@https://e.org/%22onmouseover=%22alert(1)|x}"},
    InlineMarkdownCase{"markup in link text", "[<img src=x>](https://e.org)", "{@https://e.org|<img src=x>}"},
    InlineMarkdownCase{"object replacement character", "a\xEF\xBF\xBC b", "a\xEF\xBF\xBC b"},
};

}  // namespace morvelle::test
