#!/usr/bin/env python3
"""Writes the seed inputs of web_answers_fuzz into corpus/web_answers/: a
selector byte (0 FRED listing, 1 FRED series, 2 Datastream XML series, 3
Datastream SOAP series), then the answer body. Each seed is one document
that answers every request of its operation, written from the element and
attribute names the services use. It rewrites the seed files and leaves
any other corpus files in place.
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, selector, body):
    folder = os.path.join(HERE, "corpus", "web_answers")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as out:
        out.write(bytes([selector]) + body.encode("utf-8"))


def fred_series(sid, freq="Monthly", start="2001-01-01", end="2001-06-01"):
    return ('<series id="%s" title="Title of %s" observation_start="%s" observation_end="%s" '
            'frequency="%s" units="Percent" seasonal_adjustment="Seasonally Adjusted" '
            'last_updated="2013-05-01 08:56:32-05"/>' % (sid, sid, start, end, freq))


XML = '<?xml version="1.0" encoding="utf-8"?>'

write("fred_listing", 0, XML + '<seriess count="3" offset="0" limit="2">' + fred_series("A") +
      fred_series("B", "Quarterly") + '</seriess>')
write("fred_listing_no_limit", 0, XML + '<seriess count="1">' + fred_series("A") + '</seriess>')
write("fred_series", 1, XML + '<root><seriess>' + fred_series("UNRATE") + '</seriess>'
      '<observations count="4" sort_order="asc"><observation date="2001-01-01" value="1.5"/>'
      '<observation date="2001-02-01" value="."/><observation date="2001-03-01" value="3"/>'
      '<observation date="2001-06-01" value="-6e2"/></observations></root>')
write("fred_series_desc", 1, XML + '<root><seriess>' + fred_series("D", "Annual", "1990-01-01", "1993-01-01") +
      '</seriess><observations count="2" sort_order="desc"><observation date="1993-01-01" value="4"/>'
      '<observation date="1990-01-01" value="1"/></observations></root>')

DS = ('<ds:Responses xmlns:ds="urn:ds" xmlns:tf="urn:tf" '
      'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">%s</ds:Responses>')
heading = "".join("<ds:Cell>%s</ds:Cell>" % k for k in
                  ["Instrument", "TYPE", "ESFREQ", "MNEM", "BDATE", "TIME", "ESUNT"])
row = "".join("<ds:Cell>%s</ds:Cell>" % v for v in
              ["X", "EC", "Q", "S&amp;P", "2001-01-01", "2001-12-31", "NA"])
static = ('<ds:Response xsi:type="ds:StaticDataResponse"><ds:Table><ds:RowCount>1</ds:RowCount>'
          '<ds:Heading>%s</ds:Heading><ds:Row>%s</ds:Row>' % (heading, row))
write("ds_xml_series", 2, XML + DS % (static + '<ds:ColumnCount>7</ds:ColumnCount>'
                                      '<ds:ValueList>NA NA NA 1.5 NA 2 3</ds:ValueList></ds:Table></ds:Response>'))
write("ds_xml_error", 2, XML + DS % ('<ds:Response xsi:type="ds:ErrorResponse"><tf:Number>4114</tf:Number>'
                                     '<tf:Description>invalid start date</tf:Description></ds:Response>'))

def field(name, value):
    return "<Field><Name>%s</Name><Value>%s</Value></Field>" % (name, value)

soap_fields = (field("TYPE", "EC") + field("ESFREQ", "Quarterly") + field("MNEM", "NA") + field("DSCD", "ABC") +
               field("BDATE", "2001-01-01") + field("TIME", "2001-12-31") +
               "<Field><Name>X</Name><ArrayValue><anyType>NaN</anyType><anyType>1.5</anyType>"
               "<anyType>2</anyType><anyType>3</anyType></ArrayValue></Field>")
write("ds_soap_series", 3, XML + '<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">'
      '<soap:Body><RequestRecordResult><StatusType>Connected</StatusType><StatusCode>0</StatusCode>'
      '<Fields>' + soap_fields + '</Fields></RequestRecordResult></soap:Body></soap:Envelope>')
write("ds_soap_status", 3, XML + '<RequestRecordResult><StatusType>Stale</StatusType>'
      '<StatusMessage>no</StatusMessage></RequestRecordResult>')
