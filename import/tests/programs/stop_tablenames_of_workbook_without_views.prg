' expect: does not match expected format
' An xlsx workbook whose workbook part has no book views is refused with
' the dataset library's error, naming the part that is wrong.
%t = @tablenames("data/no_book_views.xlsx") ' stops here
