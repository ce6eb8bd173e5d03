/* The statement grammar of the command language.
 *
 * make_parser_tables.py runs bison over this file for its XML report of the
 * LALR(1) automaton and packs the automaton into the "UD_RES_mpYACC" tables
 * that ParserEngine reads. No C parser is compiled from it: the action of
 * each rule only names the rule's number, RULE(n), which is the number the
 * engine's reductions switch on (parser_engine.cpp). Numbers missing here
 * (1, 2 and 64) belong to rules the tables never reduce.
 *
 * Token numbers are those of the scanner (my_scan.h) and of the keyword
 * tables (keyword_record.h); operator characters are their own codes.
 */

%token NUMBER 257        /* a number */
%token DECLARATION 258   /* a declaration word; value: object-type id */
%token STRING 260        /* a string literal */
%token NAME 261          /* a name */
%token MEMBER_ARG 263    /* a member that may take "(argument)" */
%token MEMBER 264        /* a member without an argument list */
%token MEMBER_TWO 265    /* a member that takes two arguments */
%token END_STATEMENT 266
%token STATEMENT_EQUALS 267 /* "=" opening a statement */
%token GE 269 LE 270 EQ 271 NE 272 GT 273 LT 274
%token OR 275 AND 276 NOT 277
%token PROCEDURE 278     /* a statement procedure; value: its id */
%token CALL 281 FOR 282 IF 283 STEP 284
%token FLOW_WORD 285     /* ELSE, ENDIF, NEXT; value: the word's id */
%token THEN 286 TO 287 WHILE 289
%token FUNCTION 293      /* an @-function with arguments; value: its id */
%token OPERAND_FUNCTION 294 /* an @-function that stands alone */

/* Precedence marks of rules only; never delivered by the scanner. */
%token NO_ARGUMENT 1001 UNARY 1002

/* Lowest first. An empty member argument gives way to "(", and "(" after
 * an operand indexes it before any operator applies. Unary minus binds
 * tighter than "^", and "^" groups from the left like every two-operand
 * operator. */
%precedence NO_ARGUMENT
%left OR
%left AND
%left '=' EQ NE LT LE GT GE
%left '+' '-'
%left '*' '/'
%left '^'
%precedence NOT UNARY
%precedence '('

%expect 0
%start line

%%

statement: %empty                                   { RULE(3); }
         | CALL NAME                                { RULE(4); }
         | WHILE expr                               { RULE(5); }
         ;
optStep: %empty                                     { RULE(6); }
       | STEP expr                                  { RULE(7); }
       ;
exprStatement: STATEMENT_EQUALS expr                { RULE(8); }
             ;
argList: expr                                       { RULE(9); }
       | argList ',' expr                           { RULE(10); }
       ;
assignment: target                                  { RULE(11); }
          | target '=' expr                         { RULE(12); }
          | target '(' expr ')' '=' expr            { RULE(13); }
          | target '(' expr ',' expr ')' '=' expr   { RULE(14); }
          ;
expr: expr '+' expr                                 { RULE(15); }
    | expr '-' expr                                 { RULE(16); }
    | expr '*' expr                                 { RULE(17); }
    | expr '/' expr                                 { RULE(18); }
    | expr '^' expr                                 { RULE(19); }
    | NOT expr                                      { RULE(20); }
    | '+' expr %prec UNARY                          { RULE(21); }
    | '-' expr %prec UNARY                          { RULE(22); }
    | NAME                                          { RULE(23); }
    ;
optArg: %empty %prec NO_ARGUMENT                    { RULE(24); }
      ;
relation: expr GE expr                              { RULE(25); }
        | expr LE expr                              { RULE(26); }
        | expr '=' expr                             { RULE(27); }
        | expr EQ expr                              { RULE(28); }
        | expr NE expr                              { RULE(29); }
        | expr GT expr                              { RULE(30); }
        | expr LT expr                              { RULE(31); }
        | expr AND expr                             { RULE(32); }
        | expr OR expr                              { RULE(33); }
        | OPERAND_FUNCTION                          { RULE(34); }
        | FUNCTION '(' argList ')'                  { RULE(35); }
        ;
optArg: '(' expr ')'                                { RULE(36); }
      ;
indexed: expr '(' expr ')'                          { RULE(37); }
       | expr '(' expr ',' expr ')'                 { RULE(38); }
       ;
expr: MEMBER                                        { RULE(39); }
    | MEMBER_ARG                                    { RULE(40); }
    | NAME '.' MEMBER_TWO '(' expr ',' expr ')'     { RULE(41); }
    | NAME '.' MEMBER                               { RULE(42); }
    | NAME '.' NAME '(' expr ')'                    { RULE(43); }
    | NAME '.' MEMBER_ARG optArg                    { RULE(44); }
    | STRING                                        { RULE(45); }
    | NUMBER                                        { RULE(46); }
    | indexed                                       { RULE(47); }
    | '(' expr ')'                                  { RULE(48); }
    | relation                                      { RULE(49); }
    ;
target: DECLARATION '(' expr ',' expr ')' NAME      { RULE(50); }
      | DECLARATION '(' expr ')' NAME               { RULE(51); }
      | DECLARATION NAME                            { RULE(52); }
      | NAME                                        { RULE(53); }
      ;
exprStatement: PROCEDURE '(' argList ')'            { RULE(54); }
             ;
loopVar: NAME                                       { RULE(55); }
       ;
statement: IF expr THEN                             { RULE(56); }
         | FOR loopVar '=' expr TO expr optStep     { RULE(57); }
         | FOR STRING STRING                        { RULE(58); }
         | FLOW_WORD                                { RULE(59); }
         | CALL NAME '(' argList ')'                { RULE(60); }
         | exprStatement                            { RULE(61); }
         | assignment                               { RULE(62); }
         ;
line: statement END_STATEMENT                       { RULE(63); }
    ;

%%
