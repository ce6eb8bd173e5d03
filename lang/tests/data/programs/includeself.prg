' A program that includes itself is error 221
scalar x = 1
include includeself
