# The end-to-end table, read by run.sh: one row per case.
#   row NAME FIXTURE STATUS STDOUT STDERR -- ARGS...
# FIXTURE is shell run in the row's empty directory (helpers: mk, stamp,
# bytes, background, cold, define, short_name, on_tmpfs, loop_mount,
# small_tmpfs, damage_on_disk); STDOUT and STDERR are exact, written with
# plain line feeds. @DIR@ in ARGS is the row's
# directory as a drive path (z:\tmp\...), and @dir@ in STDOUT and STDERR the
# same in lower case; @PATH@ and @path@ the same without the drive; what the
# fixture defines stands likewise.
# Modifiers before a row apply to it alone (run.sh).

USAGE='
usage:- kestro [-d#] [-h] [-t] file1 file2
        -d0  Errorlevel only
        -d1  Display bad compares only
        -d2  Display all compares
        -dd  List mode: list files that differ
        -dm  List mode: list files missing from dest
        -d+  List mode: combines -dd and -dm
        -h   Include hidden files
        -t   Check timestamp
'

# ----- The command line ------------------------------------------------------

row "usage: no arguments" "" 255 '' "$USAGE" --
row "usage: one item" "" 255 '' "$USAGE" -- a
row "usage: three items" "" 255 '' "$USAGE" -- a b c
row "usage: /?" "" 255 '' "$USAGE" -- '/?'
row "usage: --help" "" 255 '' "$USAGE" -- --help
row "usage: a/t,b" "" 255 '' "$USAGE" -- a/t,b
row "usage: trailing comma then item" "" 255 '' "$USAGE" -- a, b
row "usage: -d3" "" 255 '' "$USAGE" -- -d3 a b
row "usage: -dx" "" 255 '' "$USAGE" -- -dx a b
row "usage: lone -d" "" 255 '' "$USAGE" -- a b -d
row "usage: -dd1" "" 255 '' "$USAGE" -- -dd1 a b
row "usage: -t1" "" 255 '' "$USAGE" -- -t1 a b
row "usage: a,b c" "" 255 '' "$USAGE" -- a,b c

PAIR='mk a same; mk b same; stamp "2024-01-01 12:00" a b'
row "two files" "$PAIR" 0 'a - b > OK
' '' -- a b
row "comma-joined items and joined switches" "$PAIR" 0 '' '' -- a,b -d1t
row "-ht" "$PAIR" 0 'a - b > OK
' '' -- -ht a b
row "-t-h /D2" "$PAIR" 0 'a - b > OK
' '' -- -t-h /D2 a b
row "lone dash and empty word" "$PAIR" 0 'a - b > OK
' '' -- - "" a b
row "a switch inside an item" "$PAIR" 0 'a - b > OK
' '' -- a/d2 b
row "empty destination item" "mk a x" 1 'a -  >  NOT FOUND
' '' -- a,
row "quoted item keeps its comma" "mk a,b x; mk c x" 0 'a,b - c > OK
' '' -- '"a,b"' c

# ----- Source selection ------------------------------------------------------

row "no files for a wildcard" "mk work/a x" 254 '' 'kestro: no files found for "work\*.xyz"
' -- 'work\*.xyz' save
row "no files: a missing folder with a trailing backslash is not completed" "mk work/a x" 254 '' 'kestro: no files found for "nowhere\.*"
' -- 'nowhere\' save
row "no files: a trailing backslash after a file names nothing" "mk work/a x" 254 '' 'kestro: no files found for "work\a\.*"
' -- 'work\a\' save
row "no files: missing item is lowered" "" 254 '' 'kestro: no files found for "nowhere.*"
' -- NOWHERE save
row "only subdirectories" "mkdir -p work/one work/two save" 0 '' '' -- work save
row "subdirectories are never compared" "mk work/a x; mkdir -p work/sub save/sub; mk save/a x" 0 'work\a - save\a > OK
' '' -- work save

# An item whose last component holds a wildcard is a pattern, even where its
# search lists a folder first.
WILD='mkdir -p .git work/.git save/.git; mk main.c 1; mk work/main.c 1; mk save/main.c 2'
for item in 'work\*.*' 'work\*' 'work\*.'; do
  row "a wildcard source whose first match is a folder: $item" "$WILD" 1 'work\main.c - save\main.c > ERROR
' '' -- "$item" save
done
row "a lone star whose first match is a folder" "$WILD" 1 'main.c - save\main.c > ERROR
' '' -- '*' save
row "a wildcard destination whose first match is a folder" "$WILD" 1 'work\main.c - save\main.c > ERROR
' '' -- work 'save\*.*'
row 'a \\?\ source ending in a dot selects nothing' "mk work/a x; mk save/a x" 254 '' 'kestro: no files found for "\\?\@dir@\work\"
' -- -d0 '\\?\@DIR@\work\.' save

MANY='mkdir work save; for i in $(seq -w 1 120); do echo $i >work/f$i; echo $i >save/f$i; mkdir work/d$i; done
      echo 999 >save/f051'
MANY_OUT=$(for i in $(seq -w 1 120); do
  [ "$i" = 051 ] && r=ERROR || r=OK
  printf 'work\\f%s - save\\f%s > %s\n' "$i" "$i" "$r"
done)
row "120 files in batches keep the search order" "$MANY" 1 "$MANY_OUT
" '' -- work save

# ----- Comparing pairs -------------------------------------------------------

SET='mk work/c abc; mk save/c abd; mk work/m m; mkdir -p save; mk work/s same; mk save/s same;
     mk work/z 1234; mk save/z 12'
row "compare display, level 2" "$SET" 1 'work\c - save\c > ERROR
work\m - save\m > SAVE\M NOT FOUND
work\s - save\s > OK
work\z - save\z > SIZE DIFF
' '' -- work save
row "compare display, level 1" "$SET" 1 'work\c - save\c > ERROR
work\m - save\m > SAVE\M NOT FOUND
work\z - save\z > SIZE DIFF
' '' -- work save -d1
row "level 0 prints nothing" "$SET" 1 '' '' -- work save -d0
row "list differing" "$SET" 1 'work\c
work\z
' '' -- work save -dd
row "list missing" "$SET" 1 'work\m
' '' -- work save -dm
row "list both" "$SET" 1 'work\c
work\m
work\z
' '' -- work save -d+
row "list mode at level 0" "$SET" 1 '' '' -- work save -d0 -dd
row "level switch after list switch" "$SET" 1 'work\c - save\c > ERROR
work\m - save\m > SAVE\M NOT FOUND
work\z - save\z > SIZE DIFF
' '' -- work save -dd -d1
row "identical sets" "mk work/a 1; mk work/b 2; mk save/a 1; mk save/b 2" 0 '' '' -- work save -d1
row "identical sets, list mode" "mk work/a 1; mk save/a 1" 0 '' '' -- work save -d+

TIMES='mk work/same x; mk save/same x; stamp "2020-01-01 10:00" work/same;
       stamp "2020-01-01 11:00" save/same;
       mk work/diff x; mk save/diff y; stamp "2020-01-01 10:00" work/diff;
       mk work/gone x'
row "times ignored without -t" "$TIMES" 1 'work\diff - save\diff > ERROR
work\gone - save\gone > SAVE\GONE NOT FOUND
work\same - save\same > OK
' '' -- work save
row "times with -t" "$TIMES" 1 'work\diff - save\diff > ERROR
work\gone - save\gone > SAVE\GONE NOT FOUND
work\same - save\same > DATE/TIME DIFF
' '' -- work save -t
row "-dd -t lists a pair whose times differ" "$TIMES" 1 'work\diff
work\same
' '' -- work save -dd -t
row "-d+ -t lists a pair whose times differ" "$TIMES" 1 'work\diff
work\gone
work\same
' '' -- work save -d+ -t
row "-t: one second apart" "mk work/a x; mk save/a x; stamp '2020-01-01 10:00:01' work/a;
    stamp '2020-01-01 10:00:00' save/a" 1 'work\a - save\a > DATE/TIME DIFF
' '' -- -t work save
row "-t: whole seconds equal, fractions apart" "mk work/a x; mk save/a x; stamp '2020-01-01 10:00:01' work/a;
    stamp '2020-01-01 10:00:01.9' save/a" 0 'work\a - save\a > OK
' '' -- -t work save
row "-t with equal times" "mk work/a x; mk save/a x; stamp '2021-05-05 05:05' work/a save/a" 0 'work\a - save\a > OK
' '' -- -t work save

row "absolute drive paths are lowered" "mk Work/Notes.txt n; mk Save/notes.TXT n" 0 '@dir@\work\notes.txt - @dir@\save\notes.txt > OK
' '' -- '@DIR@\Work' '@DIR@\Save' -d2
row "absolute drive path, renaming pattern" "mk Work/A.txt n; mk Save/a.bak n" 0 '@dir@\work\a.txt - @dir@\save\a.bak > OK
' '' -- '@DIR@\Work\*.TXT' '@DIR@\Save\*.BAK'
row "stored names in any case" "mk Work/Notes.TXT n; mk save/NOTES.txt n" 0 'work\notes.txt - save\notes.txt > OK
' '' -- work save
row "upper-case items are lowered" "mk Work/Notes.TXT n; mk Save/NOTES.txt n" 0 'work\notes.txt - save\notes.txt > OK
' '' -- WORK SAVE
row "wildcard source, directory destination" "mk work/a.txt t; mk work/b.doc d; mk save/a.txt t" 0 'work\a.txt - save\a.txt > OK
' '' -- 'work\*.txt' save
row "renaming destination" "mk work/a.txt t; mk work/b.txt u; mk save/a.bak t; mk save/b.bak x" 1 'work\a.txt - save\a.bak > OK
work\b.txt - save\b.bak > ERROR
' '' -- 'work\*.txt' 'save\*.bak'
row "single file against a directory" "mk notes.txt n; mk save/notes.txt n" 0 'notes.txt - save\notes.txt > OK
' '' -- notes.txt save
posix_only "every drive prefix names the one file system; on Windows C: is another drive"
row "drive prefix on relative items" "mk work/a x; mk save/a x" 0 'c:work\a - d:save\a > OK
' '' -- 'C:work' 'D:save'

# ----- Contents --------------------------------------------------------------

row "one full block" "bytes work/f 65024; bytes save/f 65024" 0 'work\f - save\f > OK
' '' -- work save
row "three and a half blocks, last byte differs" \
  "bytes work/f 227584; bytes save/f 227583; printf y >>save/f" 1 'work\f - save\f > ERROR
' '' -- work save
row "empty files" "mk work/e; mk save/e" 0 'work\e - save\e > OK
' '' -- work save
row "first byte differs" "bytes work/f 100000; mkdir save; { printf y; head -c 99999 work/f; } >save/f" 1 'work\f - save\f > ERROR
' '' -- work save

posix_only "reads /proc"
row "read failure shows the pair twice" "mkdir work save; ln -s /proc/version work/p; mk save/p" 255 'work\p - save\p > work\p - save\p > FILE READ ERROR
' '' -- work save
posix_only "reads /proc"
row "read failure at level 1" "mkdir work save; ln -s /proc/version work/p; mk save/p" 255 'work\p - save\p > FILE READ ERROR
' '' -- work save -d1
posix_only "reads /proc"
row "level 0 stops before a later read failure" "mk work/a 1; mk save/a 2; ln -s /proc/version work/p; mk save/p" 1 '' '' -- work save -d0
posix_only "reads /proc"
row "read failure in list mode" "mkdir work save; ln -s /proc/version work/p; mk save/p" 255 'work\p - save\p > FILE READ ERROR
' '' -- work save -dd

# ----- Mended faults ---------------------------------------------------------

row "sizes that differ by 4 GiB" "mk work/big 12345; truncate -s 4294967301 work/big; mk save/big 12345" 1 'work\big - save\big > SIZE DIFF
' '' -- work save
row "times after 2038 are kept" "mk work/a x; mk save/a x; stamp '2040-01-01 10:00' work/a; stamp '2040-01-01 11:00' save/a" 1 'work\a - save\a > DATE/TIME DIFF
' '' -- -t work save
row "times before 1970 are kept" "mk work/a x; mk save/a x; stamp '1960-01-01 10:00' work/a; stamp '1960-01-01 11:00' save/a" 1 'work\a - save\a > DATE/TIME DIFF
' '' -- -t work save
posix_only "/dev/full"
stdout_to /dev/full
row "standard output cannot be written" "$SET" 255 '' 'kestro: write error on standard output
' -- work save

# ----- What counts as a file ---------------------------------------------------

posix_only "FIFOs"
row "FIFO as destination" "mk work/f x; mkdir save; mkfifo save/f" 1 'work\f - save\f > SAVE\F NOT FOUND
' '' -- work save
posix_only "FIFOs"
row "FIFO in the source is not listed" "mk work/a x; mkfifo work/f; mk save/a x; mk save/f x" 0 'work\a - save\a > OK
' '' -- work save
row "directory destination, empty source" "mk work/d; mkdir -p save/d" 1 'work\d - save\d > SAVE\D NOT FOUND
' '' -- work save
row "directory destination, non-empty source" "mk work/d x; mkdir -p save/d" 1 'work\d - save\d > SAVE\D NOT FOUND
' '' -- work save
posix_only "symbolic links"
row "links are followed" "mk real x; mk copy x; mkdir work save; ln -s ../real work/l; ln -s ../copy save/l" 0 'work\l - save\l > OK
' '' -- work save

LONG=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
row "paths longer than 259 characters" "mk work/$LONG/$LONG/$LONG x; mk save/$LONG/$LONG/$LONG x" 0 "work\\$LONG\\$LONG\\$LONG - save\\$LONG\\$LONG\\$LONG > OK
" '' -- "work\\$LONG\\$LONG\\$LONG" "save\\$LONG\\$LONG"
# Folders of about 300 and 1,000 characters, typed relative and absolute,
# as source and destination, and a file typed by its whole absolute path;
# a difference is found inside.
for count in 3 10; do
  deep=$(printf "\\\\$LONG%.0s" $(seq $count))
  fixture="for side in work save; do mk \$side${deep//\\//}/same 1; done
      mk work${deep//\\//}/other x; mk save${deep//\\//}/other y"
  row "a folder path of $((${#deep} + 4)) characters" "$fixture" 1 "work$deep\\other - save$deep\\other > ERROR
" '' -- -d1 "work$deep" "save$deep"
  row "a folder path of $((${#deep} + 4)) characters typed absolute" "$fixture" 1 \
    "@dir@\\work$deep\\other - @dir@\\save$deep\\other > ERROR
" '' -- -d1 "@DIR@\\work$deep" "@DIR@\\save$deep"
  row "a file path of $((${#deep} + 10)) characters typed absolute" "$fixture" 1 \
    "@dir@\\work$deep\\other - save$deep\\other > ERROR
" '' -- -d1 "@DIR@\\work$deep\\other" "save$deep"
done

# ----- Faults and awkward inputs ------------------------------------------------

posix_only "symbolic links"
row "links that lead nowhere" "mk work/a x; ln -s loop work/loop; ln -s nowhere work/dangling; mkdir save;
    ln -s a save/a; ln -s nowhere save/dangling" 1 'work\a - save\a > SAVE\A NOT FOUND
' '' -- work save
posix_only "symbolic links"
row "links to directories" "mkdir dir work save; ln -s ../dir work/ld; mk work/e; mk work/x x; ln -s ../dir save/e;
    ln -s ../dir save/x" 1 'work\e - save\e > SAVE\E NOT FOUND
work\x - save\x > SAVE\X NOT FOUND
' '' -- work save
posix_only "sockets and devices"
row "socket and device destinations" "mk work/s x; mk work/n; mkdir save; ln -s /dev/null save/n;
    perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Local => \"save/s\", Listen => 1) or die'" 1 'work\n - save\n > SAVE\N NOT FOUND
work\s - save\s > SAVE\S NOT FOUND
' '' -- work save
posix_only "sockets and devices"
row "a device as the source" "" 254 '' 'kestro: no files found for "\dev\null.*"
' -- '\dev\null' save
posix_only "sockets"
row "a socket in the source is not listed" "mk work/a x; mk save/a x;
    perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Local => \"work/s\", Listen => 1) or die'" 0 '' '' -- work save -d1

row "blanks, commas and dashes in names" "mk 'work/my file' 1; mk 'work/a,b' 2; mk work/-x 3; mk 'save/my file' 1; mk 'save/a,b' 2; mk save/-x 3" 0 'work\-x - save\-x > OK
work\a,b - save\a,b > OK
work\my file - save\my file > OK
' '' -- work save
posix_only "a Windows name is always valid Unicode"
row "invalid UTF-8 in names" "mk work/$'\xff\xfe' 1; mk save/$'\xff\xfe' 1" 0 "work\\"$'\xff\xfe'" - save\\"$'\xff\xfe'" > OK
" '' -- work save
N255=$(printf 'n%.0s' $(seq 255))
row "255-byte names" "mk work/$N255 1; mk save/$N255 1" 0 "work\\$N255 - save\\$N255 > OK
" '' -- work save
posix_only "a backslash cannot be part of a Windows name"
row "a name holding a backslash is compared with its own copy" "mk 'work/a\\b' 1; mk 'save/a\\b' 1; mk work/c 2; mk save/c 2" 0 'work\a\b - save\a\b > OK
work\c - save\c > OK
' '' -- work save

D200=$(printf 'd%.0s' $(seq 200))
DEEP=$(printf "\\\\$D200%.0s" $(seq 25))
posix_only "Wine stops near 4,096 bytes"
row "paths longer than 4,096 bytes" "for side in work save; do (mkdir \$side && cd \$side &&
    for i in \$(seq 25); do mkdir $D200 && cd $D200 || exit 1; done && echo x >f); done" 0 "work$DEEP\\f - save$DEEP\\f > OK
" '' -- "work$DEEP\\f" "save$DEEP"

posix_only "slow under Wine"
row "a source directory of 100,000 files" "mkdir work save; for i in \$(seq 100000); do : >work/f\$i; : >save/f\$i; done" 0 '' '' -- work save -d1

# Lookups stay linear in the number of files: while the copy's folder keeps
# changing, and when it is found only as Windows reads its name. Either took
# minutes when each lookup read the whole folder again.
CASED='for i in $(seq -w 1 20000); do : >work/IMG_$i.JPG; : >"$1"/img_$i.jpg; done'
posix_only "slow under Wine"
row "copies stored in another case while their folder changes" "mkdir work save; set -- save; $CASED
    background sh -c 'while :; do : >save/churn; sleep 0.5; rm -f save/churn; sleep 0.5; done'" 0 '' '' -- -d1 work save
posix_only "slow under Wine"
row "a copy's folder typed in another case with a trailing dot" "mkdir -p work t/u/v/w/save; set -- t/u/v/w/save; $CASED" \
  0 '' '' -- -d1 work 'T\U\V\W\SAVE.'

posix_only "SIGPIPE"
stdout_pipe "head -c 1"
row "a reader that closes the pipe early" "mkdir work save; for i in \$(seq 3000); do : >work/f\$i; : >save/f\$i; done" 141 'w' '' -- work save

# ----- Names beyond ASCII, on both builds ---------------------------------------

row "a Greek name is not taken for its look-alike" "mk work/Ωmega.txt a; mk work/Omega.txt b; mk save/Omega.txt b" 1 'work\omega.txt - save\omega.txt > OK
work\Ωmega.txt - save\Ωmega.txt > SAVE\ΩMEGA.TXT NOT FOUND
' '' -- work save
CJK='mk work/日本.txt x; mk work/ab.txt x; mk save/ab.txt x'
row "a CJK name is no wildcard" "$CJK" 1 'work\ab.txt - save\ab.txt > OK
work\日本.txt - save\日本.txt > SAVE\日本.TXT NOT FOUND
' '' -- work save
row "a CJK name's missing copy is listed" "$CJK" 1 'work\日本.txt
' '' -- work save -dm
row "a fullwidth backslash is no separator" "mk up.txt a; mk 'work/..＼up.txt' a; mk 'save/..＼up.txt' b" 1 'work\..＼up.txt - save\..＼up.txt > ERROR
' '' -- work save
row "letters beyond ASCII match whatever their case" "mk work/ÉTÉ.txt 1; mk save/été.txt 1; mk work/ПРИВЕТ 2;
    mk save/привет 2; mk work/Café.txt 3; mk save/CAFÉ.TXT 3; mk work/ΣΟΦΊΑ 4; mk save/σοφία 4" 0 'work\café.txt - save\café.txt > OK
work\ÉtÉ.txt - save\ÉtÉ.txt > OK
work\ΣΟΦΊΑ - save\ΣΟΦΊΑ > OK
work\ПРИВЕТ - save\ПРИВЕТ > OK
' '' -- work save
row "names are listed by their UTF-16 units" "for n in b A Z é 日 😀 ｚ; do mk work/\$n \$n; mk save/\$n \$n; done; mk save/😀 😁" 1 'work\a - save\a > OK
work\b - save\b > OK
work\z - save\z > OK
work\é - save\é > OK
work\日 - save\日 > OK
work\😀 - save\😀 > ERROR
work\ｚ - save\ｚ > OK
' '' -- work save
row "a question mark takes a whole character beyond ASCII" "mk work/é 1; mk save/é 1" 0 'work\é - save\é > OK
' '' -- 'work\?' save
row "question marks rename characters beyond ASCII whole" "mk work/日x 2; mk save/日x.bak 2" 0 'work\日x - save\日x.bak > OK
' '' -- 'work\??' 'save\??.bak'
# The Windows program declares no code page of its own: names beyond the
# ANSI code page (1252 under Wine here) reach it through the wide command
# line and the wide file functions alone.
row "names beyond the code page on the command line" "mk 日本/写真.txt 1; mk 日本/Ωmega 2; mk 保存/写真.txt 3
    mk 保存/ωMEGA 2" 1 '日本\Ωmega - 保存\Ωmega > OK
日本\写真.txt - 保存\写真.txt > ERROR
' '' -- '日本' '保存'
row "a name given in another case beyond ASCII" "mk Été/Çà.txt 1; mk save/çà.TXT 1" 0 'ÉtÉ\Çà.txt - save\Çà.txt > OK
' '' -- 'ÉTÉ\çÀ.TXT' 'save\*.*'

# ----- Only disk files ----------------------------------------------------------

row "the NUL device is no copy" "mk work/empty.txt" 1 'work\empty.txt - nul.txt > NUL.TXT NOT FOUND
' '' -- 'work\empty.txt' nul
row "CON is no copy and nothing waits for it" "mk work/empty.txt" 1 'work\empty.txt - con.txt > CON.TXT NOT FOUND
' '' -- 'work\empty.txt' con
row "a device with an extension in a folder" "mk work/empty.txt; mkdir save" 1 'work\empty.txt - save\com1.txt > SAVE\COM1.TXT NOT FOUND
' '' -- 'work\empty.txt' 'save\com1'
row "the NUL device as the source" "mk work/empty.txt" 254 '' 'kestro: no files found for "nul.*"
' -- nul work

# ----- Which entry a lookup picks -------------------------------------------------

posix_only "names holding * or ? exist only on POSIX"
row "a name holding a star is compared with its own copy" "mk 'work/a*b' 1; mk 'save/a*b' 22" 1 'work\a*b - save\a*b > SIZE DIFF
' '' -- work save
posix_only "names holding * or ? exist only on POSIX"
row "a name holding a question mark keeps its time" "mk 'work/a?b' x; mk 'save/a?b' x; stamp 2020-01-01 'work/a?b';
    stamp 2020-01-02 'save/a?b'" 1 'work\a?b - save\a?b > DATE/TIME DIFF
' '' -- work save -t
posix_only "names holding * or ? exist only on POSIX"
row "a star in a name is no pattern beside its look-alikes" "mk 'work/*' 1; mk 'save/*' 1; mk 'save/!' 333" 0 'work\* - save\* > OK
' '' -- work save
posix_only "names holding * or ? exist only on POSIX"
row "a question mark in a name does not find a look-alike copy" "mk 'work/a?b' 1; mk save/a0b 1" 1 'work\a?b - save\a?b > SAVE\A?B NOT FOUND
' '' -- work save
posix_only "names ending in a dot exist only on POSIX"
row "a name ending in a dot is compared by its own bytes" "mk 'work/a.' 1; mk work/a 22; mk save/a 22" 1 'work\a - save\a > OK
work\a. - save\a > SIZE DIFF
' '' -- work save
posix_only "a file and a folder whose names differ only in case"
row "a folder beside a file of its name in another case" "mk Work/a x; mk WORK y; mk save/a x" 0 'work\a - save\a > OK
' '' -- Work save
posix_only "FIFOs"
row "a FIFO beside its case twin" "mk work/a x; mkdir save; mkfifo save/a; mk save/A x" 0 'work\a - save\a > OK
' '' -- work save
posix_only "symbolic links"
row "a dangling link beside its case twin" "mk work/a x; mkdir save; ln -s nowhere save/a; mk save/A y" 1 'work\a - save\a > ERROR
' '' -- work save

# ----- Names as typed and as stored ----------------------------------------------

row "source files that differ only in case are each compared" "mk work/A.txt X; mk work/a.txt Y; mk save/a.txt Y" 1 'work\a.txt - save\a.txt > SAVE\A.TXT NOT FOUND
work\a.txt - save\a.txt > OK
' '' -- work save
posix_only "folders whose names differ only in case"
row "a source folder spelled exactly beside its case twin" "mk Work/a X; mk work/a Y; mk save/a Y" 1 'work\a - save\a > ERROR
' '' -- Work save
posix_only "folders whose names differ only in case"
row "a destination folder spelled exactly beside its case twin" "mk work/a Y; mk Save/a X; mk save/a Y" 1 'work\a - save\a > ERROR
' '' -- work Save
posix_only "a backslash cannot be part of a Windows name"
row "a name holding a backslash is not its subfolder's file" "mkdir -p work/back save/back; mk 'work/back\\slash' X;
    mk work/back/slash Y; mk save/back/slash Y" 1 'work\back\slash - save\back\slash > SAVE\BACK\SLASH NOT FOUND
' '' -- work save
posix_only "a colon cannot be part of a Windows name"
row "a name holding a colon is no drive" "mk 'c:x' X; mk x Y; mk 's/c:x' Y" 1 'c:x - s\c:x > ERROR
x - s\x > S\X NOT FOUND
' '' -- '*' s
posix_only "names ending in a dot exist only on POSIX"
row "a folder item ending in a dot is read as it stands" "mk sub./a X; mk sub/a Y; mk save/a Y" 1 'sub.\a - save\a > ERROR
' '' -- 'sub.' save
posix_only "names ending in a dot exist only on POSIX"
row "a folder ending in a dot inside an item" "mk w/sub./a X; mk w/sub/a Y; mk save/a X" 0 'w\sub.\a - save\a > OK
' '' -- 'w\sub.\a' save
row "a folder item without its dot is still found" "mk sub/a 1; mk save/a 1" 0 'sub.\a - save\a > OK
' '' -- 'sub.\a' save
row "a destination folder keeps names of two dots" "mk work/notes.txt same; mk work/notes.old.txt same; mk save/notes.txt same" 1 'work\notes.old.txt - save\notes.old.txt > SAVE\NOTES.OLD.TXT NOT FOUND
work\notes.txt - save\notes.txt > OK
' '' -- 'work\*.txt' save
row "a destination folder keeps names of two dots, list mode" "mk work/notes.txt same; mk work/notes.old.txt same; mk save/notes.txt same" 1 'work\notes.old.txt
' '' -- 'work\*.txt' save -dm
row "a destination folder keeps the extension that *. leaves out of the search" "mk work/b.txt x; mk save/b.txt x; mk save/b y" 0 'work\b.txt - save\b.txt > OK
' '' -- 'work\*.' save
row "a quoted slash in the source item separates" "mk a.txt GOOD; mk work/a.txt BAD!; mk save/a.txt GOOD" 1 'work/a.txt - save\a.txt > ERROR
' '' -- '"work/a.txt"' save
posix_only "a colon cannot be part of a Windows name"
row "a digit and a colon begin a name, not a drive" "mk work/a.txt good; mk '1:a.txt' badd; mk '1:/a.txt' good" 1 'work\a.txt - 1:a.txt > ERROR
' '' -- 'work\a.txt' '1:a.txt'
row "a renaming pattern that maps a name to nothing" "mk work/.hidden x; mk save/.hidden x" 1 'work\.hidden - save\ > SAVE\ NOT FOUND
' '' -- 'work\*' 'save\*.'

# Two processes whose smaps (a procfs file that stats as size 0 and is read
# a page or so at a time) agree in their first pages and differ near the end,
# in the size of their stacks; without address randomisation the rest is
# the same.
SMAPS='started() { for i in $(seq 100); do [ "$(readlink /proc/$1/exe)" = "$(command -v sleep)" ] && return; sleep 0.05; done; return 1; }
    background setarch -R env -i sleep 60; one=$!
    background setarch -R env -i BIG=$(head -c 20000 /dev/zero | tr "\0" x) sleep 60; two=$!
    started $one && started $two; mkdir work save
    ln -s /proc/$one/smaps work/m; ln -s /proc/$two/smaps save/m'
posix_only "reads /proc"
row "files read short before their end are read to it" "$SMAPS" 1 'work\m - save\m > ERROR
' '' -- work save
posix_only "reads /proc"
row "a failed read is no end" "mkdir work save; ln -s /proc/self/mem work/m; mk save/m" 255 'work\m - save\m > work\m - save\m > FILE READ ERROR
' '' -- work save

# ----- Each copy a copy of its own file ----------------------------------------------

# Twins: names in one folder that differ only in case, as a case-sensitive
# file system holds them. A backup onto one that ignores case keeps one twin
# in the place of both: each twin pairs only with a copy of exactly its
# name, as the copy's folder lists it.
TWINS='mk s/Photo.jpg same; mk s/photo.jpg same; mk b/Photo.jpg same'
row "case twins do not share one copy" "$TWINS" 1 's\photo.jpg - b\photo.jpg > OK
s\photo.jpg - b\photo.jpg > B\PHOTO.JPG NOT FOUND
' '' -- s b
row "case twins do not share one copy: list missing" "$TWINS" 1 's\photo.jpg
' '' -- -dm s b
row "case twins with other bytes do not share one copy" "mk s/Photo.jpg AAAA; mk s/photo.jpg BB; mk b/Photo.jpg AAAA" 1 's\photo.jpg - b\photo.jpg > OK
s\photo.jpg - b\photo.jpg > B\PHOTO.JPG NOT FOUND
' '' -- s b
row "case twins each with their copy" "mk s/Photo.jpg 1; mk s/photo.jpg 22; mk s/PHOTO.JPG 333
    mk b/Photo.jpg 1; mk b/photo.jpg 22; mk b/PHOTO.JPG 333" 0 's\photo.jpg - b\photo.jpg > OK
s\photo.jpg - b\photo.jpg > OK
s\photo.jpg - b\photo.jpg > OK
' '' -- s b
row "a twin's copy in another case is not its copy" "mk s/Photo.jpg 1; mk s/photo.jpg 22; mk b/PHOTO.JPG 1; mk b/photo.jpg 22" 1 's\photo.jpg - b\photo.jpg > B\PHOTO.JPG NOT FOUND
s\photo.jpg - b\photo.jpg > OK
' '' -- s b
row "case twins renamed by a pattern" "mk s/A.txt 1; mk s/a.txt 2; mk s/b.txt 3; mk b/a.bak 2; mk b/B.BAK 3" 1 's\a.txt - b\a.bak > B\A.BAK NOT FOUND
s\a.txt - b\a.bak > OK
s\b.txt - b\b.bak > OK
' '' -- 's\*.txt' 'b\*.bak'
# A copy's folder typed in another case is remembered once its names are
# folded; a copy named exactly is still found first beside its twin there.
row "a copy beside its twin in a folder typed in another case" "mk work/0.txt 0; mk work/a.txt 1; mk save/0.txt 0
    mk save/a.txt 1; mk save/A.txt 22" 0 'work\0.txt - save\0.txt > OK
work\a.txt - save\a.txt > OK
' '' -- work SAVE
# exFAT ignores case: a lookup of photo.jpg there finds Photo.jpg. Only the
# listing tells that the second twin has no copy.
needs_loop_mount exfat
row "case twins backed up onto exFAT" "mk s/trip/Photo.jpg same; mk s/trip/photo.jpg same; loop_mount exfat mnt
    mkdir -p mnt/backup/trip; cp s/trip/Photo.jpg mnt/backup/trip/" 1 's\trip\photo.jpg - mnt\backup\trip\photo.jpg > OK
s\trip\photo.jpg - mnt\backup\trip\photo.jpg > MNT\BACKUP\TRIP\PHOTO.JPG NOT FOUND
' '' -- 's\trip' 'mnt\backup\trip'

# The same file on both sides is no copy: a folder given as its own copy, a
# hard-linked "backup", a link to the original.
row "a folder compared with itself" "mk s/a 1; mk s/b 22" 1 's\a - s\a > SAME FILE
s\b - s\b > SAME FILE
' '' -- s s
HARD='mk s/a 1; mk s/b 22; mk s/c 333; cp -al s d; rm d/b; mk d/b 22'
row "hard links are no copies" "$HARD" 1 's\a - d\a > SAME FILE
s\b - d\b > OK
s\c - d\c > SAME FILE
' '' -- s d
row "hard links are no copies: list differing" "$HARD" 1 's\a
s\c
' '' -- -dd s d
row "hard links are no copies: list both" "$HARD" 1 's\a
s\c
' '' -- -d+ s d
row "hard links are no copies: level 0" "$HARD" 1 '' '' -- -d0 s d
posix_only "symbolic links"
row "a link to the source file is no copy" "mk s/a 1; mkdir d; ln -s ../s/a d/a" 1 's\a - d\a > SAME FILE
' '' -- s d

# Letters that NTFS's case table leaves as they are, where Unicode's
# mapping (and the C library's) folds them: the same on both builds.
LETTERS='for pair in "i ı" "I2 ı2" "s ſ" "σ ς" "µ μ" "ǆ ǅ" "ǆ3 Ǆ3" "ⱥ Ⱥ"; do
      set -- $pair; mk work/$1.txt 1; mk save/$2.txt 1; done'
row "letters folded by NTFS's case table" "$LETTERS" 1 'work\i.txt - save\i.txt > SAVE\I.TXT NOT FOUND
work\i2.txt - save\i2.txt > SAVE\I2.TXT NOT FOUND
work\s.txt - save\s.txt > SAVE\S.TXT NOT FOUND
work\µ.txt - save\µ.txt > SAVE\µ.TXT NOT FOUND
work\ǆ.txt - save\ǆ.txt > SAVE\ǆ.TXT NOT FOUND
work\ǆ3.txt - save\ǆ3.txt > OK
work\ⱥ.txt - save\ⱥ.txt > OK
work\σ.txt - save\σ.txt > SAVE\σ.TXT NOT FOUND
' '' -- work save

posix_only "control characters in names"
row "names with control characters are written as stored when redirected" "mk work/$'z\e[8m' 1; mk save/$'z\e[8m' 2
    mk work/$'n\nl' 1" 1 "work\\n"$'\n'"l - save\\n"$'\n'"l > SAVE\\N"$'\n'"L NOT FOUND
work\\"$'z\e[8m'" - save\\"$'z\e[8m'" > ERROR
" '' -- -d1 work save

# ----- Each copy read from its disk --------------------------------------------------

# Right after a copy its bytes are still in memory: a copy whose disk holds
# other bytes, or whose pending writes cannot reach its disk, must not pass.
COPIED='bytes src/big.bin 1000000; loop_mount ext4 e4; mkdir e4/backup; cp src/big.bin e4/backup/; sync
    cat e4/backup/big.bin >/dev/null'
posix_only "Wine reads through Linux's page cache, whatever FILE_FLAG_NO_BUFFERING asks"
needs_loop_mount ext4
row "a copy is read from its disk, not from memory" "$COPIED; damage_on_disk e4/backup/big.bin" 1 'src\big.bin - e4\backup\big.bin > ERROR
' '' -- 'src\big.bin' 'e4\backup'
needs_loop_mount ext4
row "a copy read from its disk matches" "$COPIED" 0 'src\big.bin - e4\backup\big.bin > OK
' '' -- 'src\big.bin' 'e4\backup'
# The copy's file system lives in an image on a tmpfs that it outgrows: its
# pending writes fail.
posix_only "Wine reads through Linux's page cache, whatever FILE_FLAG_NO_BUFFERING asks"
needs_loop_mount ext4
row "a copy whose writes cannot reach its disk" "bytes src/big.bin 24000000; small_tmpfs small 16M
    loop_mount ext4 e4 small; mkdir e4/backup; cp src/big.bin e4/backup/" 255 'src\big.bin - e4\backup\big.bin > FILE READ ERROR
' '' -- -d1 'src\big.bin' 'e4\backup'

# ----- Permissions and limits ------------------------------------------------------

posix_only "folder permissions"
as_other_user
row "folders that may be passed through but not listed" "mk xo/work/a 1; mk xo/save/a 1; chmod 711 xo" 0 'xo\work\a - xo\save\a > OK
' '' -- 'xo\work' 'xo\save'
posix_only "folder permissions"
as_other_user
row "run from a folder that cannot be listed" "mk work/a 1; mk save/a 1; chmod 711 ." 0 'work\a - save\a > OK
' '' -- work save
posix_only "folder permissions"
as_other_user
row "a name to fold in a folder that cannot be listed" "mk work/a 1; mk save/A 1; chmod 711 save" 1 'work\a - save\a > SAVE\A NOT FOUND
' '' -- work save
posix_only "file permissions"
as_other_user
row "a source that cannot be opened is reported missing" "mk work/a x; mk work/b x; mk save/a x; mk save/b x; chmod 000 work/a" 1 'work\a - save\a > WORK\A NOT FOUND
work\b - save\b > OK
' '' -- work save
for mode in -dd -dm -d+; do
  posix_only "file permissions"
  as_other_user
  row "a source that cannot be opened is in no list: $mode" "mk work/a x; mk save/a x; chmod 000 work/a" 1 '' '' -- work save $mode
done

COLD_PAIRS='mkdir work save; for i in $(seq -w 1 60); do bytes work/f$i 8192; bytes save/f$i 8192; done
    bytes save/f33 8192 y; cold work/* save/*'
posix_only "descriptor limits and page-cache advice"
limited --nofile=64
row "sixty cold pairs under a limit of 64 descriptors" "$COLD_PAIRS" 1 'work\f33 - save\f33 > ERROR
' '' -- work save -d1

# ----- Each name under its long name; paths read as Windows reads them -------------

# The copy of a file named as the short name that Wine gave save's file.
BUDGET="mkdir work; mk 'save/Budget 2024.xlsx' 'budget v1
'; cp 'save/Budget 2024.xlsx' work/
    short=\$(short_name save 'Budget 2024.xlsx'); [ -n \"\$short\" ] && cp 'work/Budget 2024.xlsx' \"work/\$short\"
    define SHORT \"\$short\""
windows_only "8.3 short names"
row "a missing copy is not found under another file's short name" "$BUDGET" 1 'work\budget 2024.xlsx - save\budget 2024.xlsx > OK
work\@short@ - save\@short@ > SAVE\@SHORT@ NOT FOUND
' '' -- work save
windows_only "8.3 short names"
row "a copy missing under another file's short name is listed" "$BUDGET" 1 'work\@short@
' '' -- work save -dm
row "stored names ending in a dot or a blank are not their trimmed twins" "mk work/b.txt 'same
'; mk 'work/b.txt.' 'diff
'; mk save/b.txt 'same
'; mk work/notes 'keep
'; mk 'work/notes ' 'KEEP
'; mk save/notes 'keep
'" 1 'work\b.txt - save\b.txt > OK
work\b.txt. - save\b.txt. > ERROR
work\notes - save\notes > OK
work\notes  - save\notes  > ERROR
' '' -- work save
row 'a \\?\ destination finds no name without its trailing dots or blanks' "mk work/b.txt same; mk 'work/b.txt.' same
    mk 'work/notes ' keep; mk save/b.txt same; mk save/notes keep" 1 'work\b.txt.
work\notes 
' '' -- -dm work '\\?\@DIR@\save'
row "a pattern selects by long names only" "mk work/a.txt x; mk work/a.txtx y; mk save/a.txt x" 0 'work\a.txt - save\a.txt > OK
' '' -- 'work\*.txt' save
row 'a \\?\ folder item' "mk work/a.txt x; mk save/a.txt x" 0 '\\?\@dir@\work\a.txt - save\a.txt > OK
' '' -- '\\?\@DIR@\work' save
row 'a \\?\ pattern and a \\?\ destination' "mk work/a.txt x; mk work/b.doc y; mk save/a.bak x" 0 '\\?\@dir@\work\a.txt - \\?\@dir@\save\a.bak > OK
' '' -- '\\?\@DIR@\work\*.txt' '\\?\@DIR@\save\*.bak'
row 'a \\?\ item must be absolute' "mk work/a.txt x" 254 '' 'kestro: no files found for "\\?\work.*"
' -- '\\?\work' save
row 'a \\?\ item reads no dot folder' "mk work/a.txt x" 254 '' 'kestro: no files found for "\\?\@dir@\.\work.*"
' -- '\\?\@DIR@\.\work' save

needs_tmpfs
row "-t: an unknown time is no known one" "on_tmpfs work save; mk work/a x; mk save/a x
    touch -d '1601-01-01 00:00:00 UTC' work/a; touch -d '1969-12-31 23:59:59 UTC' save/a" 1 'work\a - save\a > DATE/TIME DIFF
' '' -- -t work save
needs_tmpfs
row "-t: two unknown times are equal" "on_tmpfs work save; mk work/a x; mk save/a x
    touch -d '1601-01-01 00:00:00 UTC' work/a save/a" 0 'work\a - save\a > OK
' '' -- -t work save

row "a source item's .. is read by the text" "mk work/a.txt x; mk save/a.txt x" 0 'work\nosuch\..\a.txt - save\a.txt > OK
' '' -- 'work\nosuch\..\a.txt' save
row "a destination's .. is read by the text" "mk work/a.txt x; mk save/a.txt x" 0 'work\a.txt - save\nosuch\..\a.txt > OK
' '' -- work 'save\nosuch\..'
posix_only "symbolic links"
row ".. after a link is read by the text" "mk work2/w.txt w; mk real/sub/r.txt r; ln -s ../real/sub work2/link
    mk save/w.txt w; mk save/r.txt r" 0 'work2\link\..\w.txt - save\w.txt > OK
' '' -- 'work2\link\..' save
row ".. above a relative start climbs from the current folder" "mk work/a.txt x; mk save/a.txt x" 0 'work\..\..\run\work\a.txt - save\a.txt > OK
' '' -- 'work\..\..\run\work' save
row ".. at the root stays at the root" "mk work/a.txt x; mk save/a.txt x" 0 'z:\..\..@path@\work\a.txt - save\a.txt > OK
' '' -- 'z:\..\..@PATH@\work' save

# ----- Folders with a trailing backslash, roots and bare drives ----------------------

row "a source folder typed with a trailing backslash" "mk work/a x; mk save/a x" 0 'work\a - save\a > OK
' '' -- 'work\' save
row "a destination folder typed with a trailing backslash" "mk work/a x; mk save/a x" 0 'work\a - save\a > OK
' '' -- work 'save\'
row "absolute folders with trailing backslashes" "mk work/a x; mk save/a x" 0 '@dir@\work\a - @dir@\save\a > OK
' '' -- '@DIR@\work\' '@DIR@\save\'
row "the root as the destination" "mk work/kestro-e2e-absent.txt x" 1 'work\kestro-e2e-absent.txt - \kestro-e2e-absent.txt > \KESTRO-E2E-ABSENT.TXT NOT FOUND
' '' -- 'work\kestro-e2e-absent.txt' '\'
row "a drive's root as the destination" "mk work/kestro-e2e-absent.txt x" 1 'work\kestro-e2e-absent.txt - z:\kestro-e2e-absent.txt > Z:\KESTRO-E2E-ABSENT.TXT NOT FOUND
' '' -- 'work\kestro-e2e-absent.txt' 'Z:\'
row "a bare drive as the source: its current folder" "mk a x; mk save/a x" 0 'z:a - save\a > OK
' '' -- z: save
row "a bare drive as the destination: its current folder" "mk work/a x; mk a x" 0 'work\a - z:a > OK
' '' -- work Z:

# ----- Items the Windows functions read their own way ------------------------------

row "no wildcards but * and ? in a typed name" "mk work/abc.txt 1; mk save/abc.txt 1" 254 '' 'kestro: no files found for "work\a>c.txt"
' -- 'work\a>c.txt' save
row 'a \\.\ item is its drive path, each name read as it stands' "mk work/a GOOD; mk 'work/a ' BAD; mk save/a GOOD" 1 '\\.\@dir@\work\a - save\a > OK
\\.\@dir@\work\a  - save\a  > SIZE DIFF
' '' -- '\\.\@DIR@\work' save
row 'a \\?\ item with an empty component names nothing' "mk work/a x" 254 '' 'kestro: no files found for "\\?\@dir@\\work.*"
' -- '\\?\@DIR@\\work' save
windows_only "names that UTF-8 cannot carry come back as U+FFFD from the ANSI functions"
row "a name the Windows functions cannot give exactly is not compared" "mk work/\$'a\\xff' BAD; mk work/\$'a\\xef\\xbf\\xbd' GOOD; mk save/\$'a\\xef\\xbf\\xbd' GOOD" 1 'work\a� - save\a� > WORK\A� NOT FOUND
work\a� - save\a� > WORK\A� NOT FOUND
' '' -- work save
