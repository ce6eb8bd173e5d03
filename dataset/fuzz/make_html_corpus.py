#!/usr/bin/env python3
"""Writes the seed pages of html_page_fuzz into corpus/html_pages."""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
SEEDS = {
    "tables": "<html><body><table><caption>A &amp; B</caption><tr><th colspan=2>t<tr><td>1<td>2"
              "<tr><td>3<td>4<tr><td>5<td>6</table></body></html>",
    "nested": "<table><tr><td><table><tr><td>a<td>b<tr><td>c<td>d<tr><td>e<td>f</table></table>",
    "pre": "<p>x</p><pre>\nu v w\n1 2 3\n4 5 6\n</pre>",
    "text_page": "a b c\r\nd e f\r\ng h i\r\n",
    "markup": "<!-- c --><!DOCTYPE x><?xml v?><![CDATA[ ]]>&#65;&#x41;&nbsp;&bogus;<br/>"
              "<script language=javascript>s='</script>';// </script>\n</script><td a='1' b=\"&quot;\">",
    "deep": "<ul>" * 80 + "<td>x" + "</ul>" * 80,
    "unclosed": "<table><tr><td>1<!-- ",
    "blank_before_entity": "<p></p><p?re+>\nu <&amp;br--\0>>v \n 3\n4 </pre>",
}

def main():
    out = HERE / "corpus" / "html_pages"
    out.mkdir(parents=True, exist_ok=True)
    for name, text in SEEDS.items():
        (out / name).write_bytes(text.encode("latin-1"))

if __name__ == "__main__":
    main()
