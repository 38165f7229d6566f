# The table of trees, read by run.sh after rows.sh: every row runs
# kestro-tree. Rows are written as in rows.sh, in Linux spelling: on POSIX
# kestro-tree reads each word as one item and prints paths with `/`; on
# Windows run.sh turns each `/` of the arguments and of what is printed into
# `\`, as cmd spells them (NATIVE_SLASHES).

if [ "$PLATFORM" = windows ]; then
  # kestro's usage text, with kestro-tree's own lines.
  TREE_USAGE=${USAGE/'usage:- kestro [-d#] [-h] [-t] file1 file2'/"usage:- kestro-tree [-d#] [-h] [-t] [-z] file1 file2
        Compares file1's folder and every folder below it, walking
        subfolders, with the same folders below file2."}
  TREE_USAGE=${TREE_USAGE/'-h   Include hidden files'/'-h   Accepted: hidden files are always compared'}
  TREE_USAGE+='        -z   End each listed path with a NUL byte
        --help, --version
'
  # What a usage error prints: kestro's grammar names no reason.
  usage_error() { printf '%s' "$TREE_USAGE"; }
else
  TREE_USAGE='usage: kestro-tree [-d0|-d1|-d2|-dd|-dm|-d+] [-h] [-t] [-z] [--] SOURCE COPY
Checks that every file of the folder SOURCE, and of every folder below it,
has a faithful copy in the same place below the folder COPY.
  -d0  print nothing: the exit status only
  -d1  print only the files that differ or whose copy is missing
  -d2  print every file (the default)
  -dd  list the files whose copy differs
  -dm  list the files whose copy is missing
  -d+  list both
  -h   accepted: hidden files are always compared
  -t   also compare last-write times
  -z   end each listed path with a NUL byte, not a line end
  --   what follows is a path, also one that begins with -
  --help, --version
Switches may share a word (-d1t). Exit status: 0 every file copied, 1 a copy
differs or is missing, 254 no file selected, 255 something not checked.
'
  usage_error() { printf 'kestro-tree: %s\n%s' "$1" "$TREE_USAGE"; }
fi

# ----- The command line -----------------------------------------------------------

row "tree: one path" "" 255 '' "$(usage_error 'it needs the folder to check and the folder of its copy')"$'\n' -- photos
row "tree: a bad switch" "" 255 '' "$(usage_error 'no such switch: -d3')"$'\n' -- -d3 photos save
row "tree: an empty destination item" "mk a 1" 255 '' "$(usage_error 'an empty path names no folder')"$'\n' -- -d0 . ''
row "tree: --help" "" 0 "$TREE_USAGE" '' -- --help
row "tree: --version" "" 0 'kestro-tree 1.0.0
' '' -- photos --version
posix_only "each word one item, and -- before a path that begins with -"
row "tree: -- before a path that begins with a dash" "mk ./-work/a 1; mk save/a 1" 0 '-work/a - save/a > OK
' '' -- -d2 -- -work save
posix_only "each word one item"
row "tree: a comma and quotes in paths" "mk 'Work, misc/\"q\".txt' 1; mk 'save/Work, misc/\"q\".txt' 1" 0 'Work, misc/"q".txt - save/Work, misc/"q".txt > OK
' '' -- 'Work, misc' 'save/Work, misc'
windows_only "kestro's grammar"
row "tree: a comma in quotes that reach kestro-tree" "mk 'Work, misc/a.txt' 1; mk 'save/Work, misc/a.txt' 1" 0 'Work, misc/a.txt - save/Work, misc/a.txt > OK
' '' -- '"Work, misc"' '"save\Work, misc"'
windows_only "kestro's grammar"
row "tree: an empty destination after a comma" "mk a 1" 255 '' "$TREE_USAGE" -- -d0 '.,'
posix_only "Linux paths"
row "tree: absolute paths, printed as typed" "mk work/Sub/A.txt 1; mk save/Sub/A.txt 2" 1 '@POSIX@/work/Sub/A.txt - save/Sub/A.txt > ERROR
' '' -- -d1 @POSIX@/work save
posix_only "Linux paths"
row "tree: a backslash typed in a path is shown as a slash" "mk work/Sub/A.txt 1; mk save/Sub/A.txt 2" 1 'work/Sub/A.txt - save/Sub/A.txt > ERROR
' '' -- -d1 'work\' 'save'

# ----- Whole trees -----------------------------------------------------------------

# The shipped photos and their backup, which lacks the folder 2024 and two
# files, and holds a damaged copy two folders down. Every path is printed as
# stored.
PHOTOS="cp -r '$HERE/../../example/photos' '$HERE/../../example/photos-backup' ."
row "tree: nested folders, every pair" "$PHOTOS" 1 "photos/Beach Day.jpg - photos-backup/Beach Day.jpg > OK
photos/Bob's party.jpg - photos-backup/Bob's party.jpg > photos-backup/Bob's party.jpg NOT FOUND
photos/IMG_0100.JPG - photos-backup/IMG_0100.JPG > OK
photos/Été 2022.jpg - photos-backup/Été 2022.jpg > photos-backup/Été 2022.jpg NOT FOUND
photos/2023/IMG_0150.JPG - photos-backup/2023/IMG_0150.JPG > OK
photos/2023/summer/IMG_0200.JPG - photos-backup/2023/summer/IMG_0200.JPG > ERROR
photos/2023/summer/IMG_0201.JPG - photos-backup/2023/summer/IMG_0201.JPG > OK
photos/2024/IMG_0300.JPG - photos-backup/2024/IMG_0300.JPG > photos-backup/2024/IMG_0300.JPG NOT FOUND
photos/2024/IMG_0301.JPG - photos-backup/2024/IMG_0301.JPG > photos-backup/2024/IMG_0301.JPG NOT FOUND
" '' -- photos 'photos-backup/'
PHOTOS_D1="photos/Bob's party.jpg - photos-backup/Bob's party.jpg > photos-backup/Bob's party.jpg NOT FOUND
photos/Été 2022.jpg - photos-backup/Été 2022.jpg > photos-backup/Été 2022.jpg NOT FOUND
photos/2023/summer/IMG_0200.JPG - photos-backup/2023/summer/IMG_0200.JPG > ERROR
photos/2024/IMG_0300.JPG - photos-backup/2024/IMG_0300.JPG > photos-backup/2024/IMG_0300.JPG NOT FOUND
photos/2024/IMG_0301.JPG - photos-backup/2024/IMG_0301.JPG > photos-backup/2024/IMG_0301.JPG NOT FOUND
"
row "tree: nested folders, level 1" "$PHOTOS" 1 "$PHOTOS_D1" '' -- -d1 photos photos-backup
row "tree: list differing across folders" "$PHOTOS" 1 'photos/2023/summer/IMG_0200.JPG
' '' -- -dd photos photos-backup
row "tree: list missing across folders" "$PHOTOS" 1 "photos/Bob's party.jpg
photos/Été 2022.jpg
photos/2024/IMG_0300.JPG
photos/2024/IMG_0301.JPG
" '' -- -dm photos photos-backup
row "tree: list both across folders" "$PHOTOS" 1 "photos/Bob's party.jpg
photos/Été 2022.jpg
photos/2023/summer/IMG_0200.JPG
photos/2024/IMG_0300.JPG
photos/2024/IMG_0301.JPG
" '' -- -d+ photos photos-backup
stdout_pipe "tr '\\0\\n' '@#'"
row "tree: a list ended by NUL bytes" "$PHOTOS" 1 "photos/Bob's party.jpg@photos/Été 2022.jpg@photos/2024/IMG_0300.JPG@photos/2024/IMG_0301.JPG@" '' -- -z -dm photos photos-backup
row "tree: level 0" "$PHOTOS" 1 '' '' -- -d0 photos photos-backup
row "tree: a pattern and a renaming destination" "$PHOTOS" 1 "photos/Bob's party.jpg - photos-backup/Bob's party.JPG > photos-backup/Bob's party.JPG NOT FOUND
photos/Été 2022.jpg - photos-backup/Été 2022.JPG > photos-backup/Été 2022.JPG NOT FOUND
photos/2023/summer/IMG_0200.JPG - photos-backup/2023/summer/IMG_0200.JPG > ERROR
photos/2024/IMG_0300.JPG - photos-backup/2024/IMG_0300.JPG > photos-backup/2024/IMG_0300.JPG NOT FOUND
photos/2024/IMG_0301.JPG - photos-backup/2024/IMG_0301.JPG > photos-backup/2024/IMG_0301.JPG NOT FOUND
" '' -- -d1 'photos/*.jpg' 'photos-backup/*.JPG'
row "tree: a missing destination" "mk work/a 1; mk work/sub/deeper/b 2" 1 'work/a - nosuch/a > nosuch/a NOT FOUND
work/sub/deeper/b - nosuch/sub/deeper/b > nosuch/sub/deeper/b NOT FOUND
' 'kestro-tree: the copy'"'"'s top folder "nosuch" does not exist
' -- -d1 work nosuch

# Small folders share a batch of 50 pairs: each pair is still looked up in
# its own folder. Folders a and b hold the same names, and two of b's copies
# hold a's bytes (n05, n21) and one is missing (n20): looked up in a, they
# would pass. With 25 + 25 files one batch holds both folders; with 30 + 30
# the first batch ends at b's n20.
for split in 25 30; do
  SHARED="for i in \$(seq -w 1 $split); do mk work/a/n\$i a\$i; mk save/a/n\$i a\$i; mk work/b/n\$i b\$i
      mk save/b/n\$i b\$i; done; mk save/b/n05 a05; mk save/b/n21 a21; rm save/b/n20"
  row "tree: $split + $split files in folders sharing batches" "$SHARED" 1 'work/b/n05 - save/b/n05 > ERROR
work/b/n20 - save/b/n20 > save/b/n20 NOT FOUND
work/b/n21 - save/b/n21 > ERROR
' '' -- -d1 work save
done

# Folders whose names a command line would read as text; names as stored.
NAMES="mk 'work/Wedding, Anna & Ben/a.jpg' 1; mk 'save/wedding, anna & ben/A.JPG' 1
    mk work/-dash/z 1; mk \"work/it's/q\" 1; mk \"save/it's/q\" 2; mk work/Été/e 1; mk save/ÉTÉ/e 1
    mkdir -p work/empty work/only/deeper; mk work/only/deeper/f 1; mk save/only/deeper/f 1"
row "tree: folder names with commas, blanks, quotes and dashes" "$NAMES" 1 "work/-dash/z - save/-dash/z > save/-dash/z NOT FOUND
work/it's/q - save/it's/q > ERROR
work/only/deeper/f - save/only/deeper/f > OK
work/Wedding, Anna & Ben/a.jpg - save/Wedding, Anna & Ben/a.jpg > OK
work/Été/e - save/Été/e > OK
" '' -- work save
posix_only "names holding \\, \" or * exist only on POSIX"
row "tree: folder names that no Windows name holds" "mk 'work/a\\b/x' 1; mk work/a/b/x 22; mk 'save/a\\b/x' 1
    mk save/a/b/x 22; mk 'work/b*/y' 1; mk work/b 0; mk save/b 0; mk 'save/b*/y' 9
    mk 'work/trip \"best\"/c' 1; mk 'save/trip \"best\"/c' 1" 1 'work/b - save/b > OK
work/a/b/x - save/a/b/x > OK
work/a\b/x - save/a\b/x > OK
work/b*/y - save/b*/y > ERROR
work/trip "best"/c - save/trip "best"/c > OK
' '' -- work save

row "tree: a folder of only subfolders" "mkdir -p work/one/empty; mk work/one/two/f 1; mk save/one/two/f 1" 0 'work/one/two/f - save/one/two/f > OK
' '' -- work save
row "tree: no file in the whole tree" "mkdir -p work/one/two save" 254 '' 'kestro-tree: no files found for "work/*.*"
' -- work save
row "tree: no file that the pattern selects" "mk work/one/a.txt 1; mkdir save" 254 '' 'kestro-tree: no files found for "work/*.jpg"
' -- 'work/*.jpg' save
row "tree: an item naming one file is compared alone" "mk work/a 1; mk work/sub/a 2; mk save/a 1" 0 'work/a - save/a > OK
' '' -- 'work/a' save
row "tree: an item naming nothing walks nothing" "mk a.txt 1; mk sub/nosuch.txt 1" 254 '' 'kestro-tree: no files found for "nosuch.*"
' -- nosuch save

# -d0 stops at the first difference anywhere: the read failure in a later
# folder is never reached.
posix_only "reads /proc"
row "tree: level 0 stops in a subfolder" "mk work/a 1; mk save/a 1; mk work/b/x 1; mk save/b/x 2
    mkdir -p work/c save/c; ln -s /proc/version work/c/p; mk save/c/p" 1 '' '' -- -d0 work save
posix_only "reads /proc"
row "tree: a read failure in the middle of the tree" "mk work/a/1 x; mk save/a/1 x; mkdir -p work/b save/b
    ln -s /proc/version work/b/p; mk save/b/p; mk work/c/3 x; mk save/c/3 y" 255 'work/a/1 - save/a/1 > OK
work/b/p - save/b/p > work/b/p - save/b/p > FILE READ ERROR
work/c/3 - save/c/3 > ERROR
' '' -- work save
posix_only "reads /proc"
row "tree: level 0 after a read failure" "mkdir -p work/b save/b; ln -s /proc/version work/b/p; mk save/b/p
    mk work/c/3 x; mk save/c/3 y" 255 'work/b/p - save/b/p > FILE READ ERROR
' '' -- -d0 work save
posix_only "symbolic links"
row "tree: a link to a folder is named and not walked" "mk real/x 1; mkdir -p work save; ln -s ../real work/Old
    mk work/a 1; mk save/a 1; ln -s ../real/x work/lf; mk save/lf 1" 0 'work/a - save/a > OK
work/lf - save/lf > OK
' 'kestro-tree: not walking the link "work/Old"
' -- work save
posix_only "folder permissions"
as_other_user
row "tree: a folder that cannot be listed" "mk work/a 1; mk save/a 1; mk work/Private/b 1; mk work/z/c 1; mk save/z/c 1
    chmod 000 work/Private" 255 'work/a - save/a > OK
work/z/c - save/z/c > OK
' 'kestro-tree: cannot list "work/Private"
' -- work save

# A tree whose folders run past 259 and 1,000 characters, typed relative and
# absolute; a difference is found at the bottom.
DEEP_TREE=$(printf "/$LONG%.0s" $(seq 10))
SHALLOW=$(printf "/$LONG%.0s" $(seq 3))
row "tree: folders past 1,000 characters" "mk work$DEEP_TREE/f x; mk save$DEEP_TREE/f y; mk work$SHALLOW/g 1" 1 \
  "work$SHALLOW/g - save$SHALLOW/g > save$SHALLOW/g NOT FOUND
work$DEEP_TREE/f - save$DEEP_TREE/f > ERROR
" '' -- -d1 work save
row "tree: folders past 1,000 characters typed absolute" "mk work$DEEP_TREE/f x; mk save$DEEP_TREE/f y" 1 \
  "@POSIX@/work$DEEP_TREE/f - @POSIX@/save$DEEP_TREE/f > ERROR
" '' -- -d1 '@POSIX@/work' '@POSIX@/save'

# ----- Each copy a copy of its own file, and every file checked ------------------

# Case twins, files and folders, each pair only with a copy of exactly their
# name, two folders down as at the top; they print apart, as stored.
row "tree: case twins two folders down" "mk s/x/y/Photo.jpg same; mk s/x/y/photo.jpg same; mk b/x/y/Photo.jpg same" 1 's/x/y/Photo.jpg - b/x/y/Photo.jpg > OK
s/x/y/photo.jpg - b/x/y/photo.jpg > b/x/y/photo.jpg NOT FOUND
' '' -- s b
row "tree: case twin folders each pair with their own copy" "mk s/Sub/a 1; mk s/sub/a 1; mk s/sub/b 2; mk b/Sub/a 1
    mk b/Sub/b 2" 1 's/Sub/a - b/Sub/a > OK
s/sub/a - b/sub/a > b/sub/a NOT FOUND
s/sub/b - b/sub/b > b/sub/b NOT FOUND
' '' -- s b
needs_loop_mount exfat
row "tree: case twins backed up onto exFAT" "mk photos/trip/Photo.jpg same; mk photos/trip/photo.jpg same; loop_mount exfat mnt
    mkdir -p mnt/backup/trip; cp photos/trip/Photo.jpg mnt/backup/trip/" 1 'photos/trip/Photo.jpg - mnt/backup/trip/Photo.jpg > OK
photos/trip/photo.jpg - mnt/backup/trip/photo.jpg > mnt/backup/trip/photo.jpg NOT FOUND
' '' -- -d2 photos 'mnt/backup'
# A copy folder is looked up by its stored name first: beside a twin that
# holds other files, in another case.
row "tree: a copy folder found by its stored name beside its twin" "mk w/Sub/a 1; mk s/Sub/a 1; mk s/sub/a 2" 0 'w/Sub/a - s/Sub/a > OK
' '' -- w s

# The same file on both sides is no copy.
row "tree: a hard-linked copy" "mk s/a 1; mk s/sub/b 2; cp -al s d" 1 's/a - d/a > SAME FILE
s/sub/b - d/sub/b > SAME FILE
' '' -- -d1 s d
posix_only "symbolic links"
row "tree: a copy folder that links to the source folder" "mk s/a 1; mk s/sub/b 2; mk d/a 1; ln -s ../s/sub d/sub" 1 's/a - d/a > OK
s/sub/b - d/sub/b > SAME FILE
' '' -- s d
row "tree: the source as its own copy" "mk s/a 1" 255 '' 'kestro-tree: the copy'"'"'s top folder "s" is the source folder "s" itself
' -- s s
posix_only "symbolic links"
row "tree: a copy top folder that links to the source" "mk s/a 1; ln -s s d" 255 '' 'kestro-tree: the copy'"'"'s top folder "d" is the source folder "s" itself
' -- -d0 s 'd/'

# What could not be checked ends the run with 255; what has no bytes to copy
# is named.
posix_only "folder permissions"
as_other_user
row "tree: a top folder that cannot be listed" "mk p/s/a x; mkdir -p p/d; chmod 000 p/s" 255 '' 'kestro-tree: cannot list "p/s"
' -- 'p/s' 'p/d'
posix_only "folder permissions"
as_other_user
row "tree: files only in a subfolder that cannot be listed" "mk w/sub/a x; mk s/sub/a x; chmod 000 w/sub" 255 '' 'kestro-tree: cannot list "w/sub"
' -- w s
posix_only "file permissions"
as_other_user
row "tree: a source file that cannot be read" "mk w/a x; mk w/private.key k; mk s/a x; mk s/private.key k
    chmod 000 w/private.key" 255 'w/a - s/a > OK
w/private.key - s/private.key > w/private.key NOT FOUND
' '' -- w s
posix_only "file permissions"
as_other_user
row "tree: a source file that cannot be read is in no list" "mk w/private.key k; mk s/private.key k; chmod 000 w/private.key" 255 '' '' -- -d+ w s
posix_only "FIFOs, sockets and links"
row "tree: what is neither file nor folder is named" "mk w/a 1; mk s/a 1; mkfifo w/fifo; ln -s nowhere w/dangling
    mkdir w/sub; perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Local => \"w/sub/sock\", Listen => 1) or die'" 0 'w/a - s/a > OK
' 'kestro-tree: not a file or folder: "w/dangling"
kestro-tree: not a file or folder: "w/fifo"
kestro-tree: not a file or folder: "w/sub/sock"
' -- w s
posix_only "FIFOs"
row "tree: a FIFO is no twin of a file of its name" "mk w/a 1; mkfifo w/A; mk s/A 1" 0 'w/a - s/a > OK
' 'kestro-tree: not a file or folder: "w/A"
' -- w s
row "tree: a folder in a copy's place" "mk w/g data; mk w/e; mkdir -p s/g s/e" 1 'w/e - s/e > s/e NOT FOUND
w/g - s/g > s/g NOT FOUND
' '' -- -d1 w s
# A source folder named as the short name that Windows gave another folder
# of the copy: its copy is not there.
SHORT_FOLDER="mk 'd/Long Folder Name/f.txt' 'one
'; short=\$(short_name d 'Long Folder Name'); [ -n \"\$short\" ] || exit 1
    mkdir -p \"s/\$short\"; cp 'd/Long Folder Name/f.txt' \"s/\$short/\"; define SHORT \"\$short\""
windows_only "8.3 short names"
row "tree: a copy's folder is not found under another folder's short name" "$SHORT_FOLDER" 1 's/@SHORT@/f.txt - d/@SHORT@/f.txt > d/@SHORT@/f.txt NOT FOUND
' '' -- s d
windows_only "names that UTF-8 cannot carry come back as U+FFFD"
row "tree: a folder whose name UTF-8 cannot carry is not entered" "mk s/photos\$'\\xe9'/a.jpg 1; mk d/photos\$'\\xe8'/a.jpg 1" 255 '' 'kestro-tree: cannot list "s/photos�"
' -- s d
posix_only "control characters in names"
row "tree: names with control characters, written as stored when redirected" "mk work/$'z\e[8m' 1; mk save/$'z\e[8m' 2" 1 "work/"$'z\e[8m'" - save/"$'z\e[8m'" > ERROR
" '' -- -d1 work save

# A tree's copies are read from their disk too.
posix_only "Wine reads through Linux's page cache, whatever FILE_FLAG_NO_BUFFERING asks"
needs_loop_mount ext4
row "tree: a copy is read from its disk, not from memory" "bytes src/sub/big.bin 1000000; bytes src/a 10
    loop_mount ext4 e4; mkdir e4/backup; cp -r src/sub src/a e4/backup/; sync; cat e4/backup/sub/big.bin >/dev/null
    damage_on_disk e4/backup/sub/big.bin" 1 'src/sub/big.bin - e4/backup/sub/big.bin > ERROR
' '' -- -d1 src 'e4/backup'

# Forty folders whose copies are stored in another case, so that finding
# each reads a listing, under a limit of 24 descriptors: every copy is
# found, none reported missing for want of a descriptor.
FORTY="for i in \$(seq 1 40); do mk src/d\$i/e/g.txt \$i; mk dst/D\$i/E/g.txt \$i; done"
posix_only "descriptor limits"
limited --nofile=24
row "tree: forty folders found in another case under a limit of 24 descriptors" "$FORTY" 0 '' '' -- -d1 src dst

# Trees 2,000 and 5,000 folders deep, a file in each: every file is looked
# up from its own folder, not from the top, so each takes well under a
# second. Near the bottom one copy differs and one is missing. The trees
# are written out first: a copy's pending writes are written before it is
# read, which is not what these rows time.
for depth in 2000 5000; do
  CHAIN="perl -e 'for \$side (\"work\", \"save\") { chdir \$ENV{PWD}; mkdir \$side; chdir \$side;
      for \$level (0 .. $depth - 1) {
        unless (\$side eq \"save\" && \$level == $depth - 2) {
          open(my \$f, \">\", \"f\") or die; print \$f (\$side eq \"save\" && \$level == $depth - 3 ? \"y\" : \"x\"); close \$f }
        last if \$level == $depth - 1; mkdir \"dddd\" or die; chdir \"dddd\" or die } }'; sync"
  near=$(printf 'dddd/%.0s' $(seq $((depth - 3))))
  posix_only "Wine stops near 4,096 bytes"
  within 1
  row "tree: $depth folders deep" "$CHAIN" 1 "work/${near}f - save/${near}f > ERROR
work/${near}dddd/f - save/${near}dddd/f > save/${near}dddd/f NOT FOUND
" '' -- -d1 work save
done
