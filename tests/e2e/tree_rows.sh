# The table of trees, read by run.sh after rows.sh: every row runs
# kestro-tree. Rows are written as in rows.sh.

TREE_USAGE=${USAGE/'usage:- kestro [-d#] [-h] [-t] file1 file2'/"usage:- kestro-tree [-d#] [-h] [-t] file1 file2
        Compares file1's folder and every folder below it, walking
        subfolders, with the same folders below file2."}
row "tree: usage" "" 255 '' "$TREE_USAGE" -- photos
row "tree: a bad switch" "" 255 '' "$TREE_USAGE" -- -d3 photos save

# The shipped photos and their backup, which lacks the folder 2024 and two
# files, and holds a damaged copy two folders down.
PHOTOS="cp -r '$HERE/../../example/photos' '$HERE/../../example/photos-backup' ."
row "tree: nested folders, every pair" "$PHOTOS" 1 "photos\\beach day.jpg - photos-backup\\beach day.jpg > OK
photos\\bob's party.jpg - photos-backup\\bob's party.jpg > PHOTOS-BACKUP\\BOB'S PARTY.JPG NOT FOUND
photos\\img_0100.jpg - photos-backup\\img_0100.jpg > OK
photos\\Été 2022.jpg - photos-backup\\Été 2022.jpg > PHOTOS-BACKUP\\ÉTé 2022.JPG NOT FOUND
photos\\2023\\img_0150.jpg - photos-backup\\2023\\img_0150.jpg > OK
photos\\2023\\summer\\img_0200.jpg - photos-backup\\2023\\summer\\img_0200.jpg > ERROR
photos\\2023\\summer\\img_0201.jpg - photos-backup\\2023\\summer\\img_0201.jpg > OK
photos\\2024\\img_0300.jpg - photos-backup\\2024\\img_0300.jpg > PHOTOS-BACKUP\\2024\\IMG_0300.JPG NOT FOUND
photos\\2024\\img_0301.jpg - photos-backup\\2024\\img_0301.jpg > PHOTOS-BACKUP\\2024\\IMG_0301.JPG NOT FOUND
" '' -- photos 'photos-backup\'
row "tree: nested folders, level 1" "$PHOTOS" 1 "photos\\bob's party.jpg - photos-backup\\bob's party.jpg > PHOTOS-BACKUP\\BOB'S PARTY.JPG NOT FOUND
photos\\Été 2022.jpg - photos-backup\\Été 2022.jpg > PHOTOS-BACKUP\\ÉTé 2022.JPG NOT FOUND
photos\\2023\\summer\\img_0200.jpg - photos-backup\\2023\\summer\\img_0200.jpg > ERROR
photos\\2024\\img_0300.jpg - photos-backup\\2024\\img_0300.jpg > PHOTOS-BACKUP\\2024\\IMG_0300.JPG NOT FOUND
photos\\2024\\img_0301.jpg - photos-backup\\2024\\img_0301.jpg > PHOTOS-BACKUP\\2024\\IMG_0301.JPG NOT FOUND
" '' -- -d1 photos photos-backup
row "tree: list differing across folders" "$PHOTOS" 1 'photos\2023\summer\img_0200.jpg
' '' -- -dd photos photos-backup
row "tree: list missing across folders" "$PHOTOS" 1 "photos\\bob's party.jpg
photos\\Été 2022.jpg
photos\\2024\\img_0300.jpg
photos\\2024\\img_0301.jpg
" '' -- -dm photos photos-backup
row "tree: list both across folders" "$PHOTOS" 1 "photos\\bob's party.jpg
photos\\Été 2022.jpg
photos\\2023\\summer\\img_0200.jpg
photos\\2024\\img_0300.jpg
photos\\2024\\img_0301.jpg
" '' -- -d+ photos photos-backup
row "tree: level 0" "$PHOTOS" 1 '' '' -- -d0 photos photos-backup
row "tree: a pattern and a renaming destination" "$PHOTOS" 1 "photos\\bob's party.jpg - photos-backup\\bob's party.jpg > PHOTOS-BACKUP\\BOB'S PARTY.JPG NOT FOUND
photos\\Été 2022.jpg - photos-backup\\Été 2022.jpg > PHOTOS-BACKUP\\ÉTé 2022.JPG NOT FOUND
photos\\2023\\summer\\img_0200.jpg - photos-backup\\2023\\summer\\img_0200.jpg > ERROR
photos\\2024\\img_0300.jpg - photos-backup\\2024\\img_0300.jpg > PHOTOS-BACKUP\\2024\\IMG_0300.JPG NOT FOUND
photos\\2024\\img_0301.jpg - photos-backup\\2024\\img_0301.jpg > PHOTOS-BACKUP\\2024\\IMG_0301.JPG NOT FOUND
" '' -- -d1 'photos\*.jpg' 'photos-backup\*.JPG'
row "tree: a missing destination" "mk work/a 1; mk work/sub/deeper/b 2" 1 'work\a - nosuch\a > NOSUCH\A NOT FOUND
work\sub\deeper\b - nosuch\sub\deeper\b > NOSUCH\SUB\DEEPER\B NOT FOUND
' '' -- -d1 work nosuch

# Small folders share a batch of 50 pairs: each pair is still looked up in
# its own folder. Folders a and b hold the same names, and two of b's copies
# hold a's bytes (n05, n21) and one is missing (n20): looked up in a, they
# would pass. With 25 + 25 files one batch holds both folders; with 30 + 30
# the first batch ends at b's n20.
for split in 25 30; do
  SHARED="for i in \$(seq -w 1 $split); do mk work/a/n\$i a\$i; mk save/a/n\$i a\$i; mk work/b/n\$i b\$i
      mk save/b/n\$i b\$i; done; mk save/b/n05 a05; mk save/b/n21 a21; rm save/b/n20"
  row "tree: $split + $split files in folders sharing batches" "$SHARED" 1 'work\b\n05 - save\b\n05 > ERROR
work\b\n20 - save\b\n20 > SAVE\B\N20 NOT FOUND
work\b\n21 - save\b\n21 > ERROR
' '' -- -d1 work save
done

# Folders whose names a command line would read as text.
NAMES="mk 'work/Wedding, Anna & Ben/a.jpg' 1; mk 'save/wedding, anna & ben/A.JPG' 1
    mk work/-dash/z 1; mk \"work/it's/q\" 1; mk \"save/it's/q\" 2; mk work/Été/e 1; mk save/ÉTÉ/e 1
    mkdir -p work/empty work/only/deeper; mk work/only/deeper/f 1; mk save/only/deeper/f 1"
row "tree: folder names with commas, blanks, quotes and dashes" "$NAMES" 1 "work\\-dash\\z - save\\-dash\\z > SAVE\\-DASH\\Z NOT FOUND
work\\it's\\q - save\\it's\\q > ERROR
work\\only\\deeper\\f - save\\only\\deeper\\f > OK
work\\wedding, anna & ben\\a.jpg - save\\wedding, anna & ben\\a.jpg > OK
work\\Été\\e - save\\Été\\e > OK
" '' -- work save
posix_only "names holding \\, \" or * exist only on POSIX"
row "tree: folder names that no Windows name holds" "mk 'work/a\\b/x' 1; mk work/a/b/x 22; mk 'save/a\\b/x' 1
    mk save/a/b/x 22; mk 'work/b*/y' 1; mk work/b 0; mk save/b 0; mk 'save/b*/y' 9
    mk 'work/trip \"best\"/c' 1; mk 'save/trip \"best\"/c' 1" 1 'work\b - save\b > OK
work\a\b\x - save\a\b\x > OK
work\a\b\x - save\a\b\x > OK
work\b*\y - save\b*\y > ERROR
work\trip "best"\c - save\trip "best"\c > OK
' '' -- work save

row "tree: a folder of only subfolders" "mkdir -p work/one/empty; mk work/one/two/f 1; mk save/one/two/f 1" 0 'work\one\two\f - save\one\two\f > OK
' '' -- work save
row "tree: no file in the whole tree" "mkdir -p work/one/two save" 254 '' 'kestro-tree: no files found for "work\*.*"
' -- work save
row "tree: no file that the pattern selects" "mk work/one/a.txt 1" 254 '' 'kestro-tree: no files found for "work\*.jpg"
' -- 'work\*.jpg' save
row "tree: an item naming one file is compared alone" "mk work/a 1; mk work/sub/a 2; mk save/a 1" 0 'work\a - save\a > OK
' '' -- 'work\a' save
row "tree: an item naming nothing walks nothing" "mk a.txt 1; mk sub/nosuch.txt 1" 254 '' 'kestro-tree: no files found for "nosuch.*"
' -- nosuch save

# -d0 stops at the first difference anywhere: the read failure in a later
# folder is never reached.
posix_only "reads /proc"
row "tree: level 0 stops in a subfolder" "mk work/a 1; mk save/a 1; mk work/b/x 1; mk save/b/x 2
    mkdir -p work/c save/c; ln -s /proc/version work/c/p; mk save/c/p" 1 '' '' -- -d0 work save
posix_only "reads /proc"
row "tree: a read failure in the middle of the tree" "mk work/a/1 x; mk save/a/1 x; mkdir -p work/b save/b
    ln -s /proc/version work/b/p; mk save/b/p; mk work/c/3 x; mk save/c/3 y" 255 'work\a\1 - save\a\1 > OK
work\b\p - save\b\p > work\b\p - save\b\p > FILE READ ERROR
work\c\3 - save\c\3 > ERROR
' '' -- work save
posix_only "reads /proc"
row "tree: level 0 after a read failure" "mkdir -p work/b save/b; ln -s /proc/version work/b/p; mk save/b/p
    mk work/c/3 x; mk save/c/3 y" 255 'work\b\p - save\b\p > FILE READ ERROR
' '' -- -d0 work save
posix_only "symbolic links"
row "tree: a link to a folder is named and not walked" "mk real/x 1; mkdir -p work save; ln -s ../real work/old
    mk work/a 1; mk save/a 1; ln -s ../real/x work/lf; mk save/lf 1" 0 'work\a - save\a > OK
work\lf - save\lf > OK
' 'kestro-tree: not walking the link "work\old"
' -- work save
posix_only "folder permissions"
as_other_user
row "tree: a folder that cannot be listed" "mk work/a 1; mk save/a 1; mk work/private/b 1; mk work/z/c 1; mk save/z/c 1
    chmod 000 work/private" 255 'work\a - save\a > OK
work\z\c - save\z\c > OK
' 'kestro-tree: cannot list "work\private"
' -- work save

# A tree whose folders run past 259 and 1,000 characters, typed relative and
# absolute; a difference is found at the bottom.
DEEP_TREE=$(printf "/$LONG%.0s" $(seq 10))
DEEP_PRINTED=${DEEP_TREE//\//\\}
SHALLOW_PRINTED=$(printf "\\\\$LONG%.0s" $(seq 3))
row "tree: folders past 1,000 characters" "mk work$DEEP_TREE/f x; mk save$DEEP_TREE/f y; mk work/$LONG/$LONG/$LONG/g 1" 1 \
  "work$SHALLOW_PRINTED\\g - save$SHALLOW_PRINTED\\g > SAVE${SHALLOW_PRINTED^^}\\G NOT FOUND
work$DEEP_PRINTED\\f - save$DEEP_PRINTED\\f > ERROR
" '' -- -d1 work save
row "tree: folders past 1,000 characters typed absolute" "mk work$DEEP_TREE/f x; mk save$DEEP_TREE/f y" 1 \
  "@dir@\\work$DEEP_PRINTED\\f - @dir@\\save$DEEP_PRINTED\\f > ERROR
" '' -- -d1 '@DIR@\work' '@DIR@\save'

# ----- Each copy a copy of its own file, and every file checked ------------------

# Case twins, files and folders, each pair only with a copy of exactly their
# name, two folders down as at the top.
row "tree: case twins two folders down" "mk s/x/y/Photo.jpg same; mk s/x/y/photo.jpg same; mk b/x/y/Photo.jpg same" 1 's\x\y\photo.jpg - b\x\y\photo.jpg > OK
s\x\y\photo.jpg - b\x\y\photo.jpg > B\X\Y\PHOTO.JPG NOT FOUND
' '' -- s b
row "tree: case twin folders each pair with their own copy" "mk s/Sub/a 1; mk s/sub/a 1; mk s/sub/b 2; mk b/Sub/a 1
    mk b/Sub/b 2" 1 's\sub\a - b\sub\a > OK
s\sub\a - b\sub\a > B\SUB\A NOT FOUND
s\sub\b - b\sub\b > B\SUB\B NOT FOUND
' '' -- s b
needs_loop_mount exfat
row "tree: case twins backed up onto exFAT" "mk photos/trip/Photo.jpg same; mk photos/trip/photo.jpg same; loop_mount exfat mnt
    mkdir -p mnt/backup/trip; cp photos/trip/Photo.jpg mnt/backup/trip/" 1 'photos\trip\photo.jpg - mnt\backup\trip\photo.jpg > OK
photos\trip\photo.jpg - mnt\backup\trip\photo.jpg > MNT\BACKUP\TRIP\PHOTO.JPG NOT FOUND
' '' -- -d2 photos 'mnt\backup'
# A copy folder is looked up by its stored name first: beside a twin that
# holds other files, in another case.
row "tree: a copy folder found by its stored name beside its twin" "mk w/Sub/a 1; mk s/Sub/a 1; mk s/sub/a 2" 0 'w\sub\a - s\sub\a > OK
' '' -- w s

# The same file on both sides is no copy.
row "tree: a hard-linked copy" "mk s/a 1; mk s/sub/b 2; cp -al s d" 1 's\a - d\a > SAME FILE
s\sub\b - d\sub\b > SAME FILE
' '' -- -d1 s d
posix_only "symbolic links"
row "tree: a copy folder that links to the source folder" "mk s/a 1; mk s/sub/b 2; mk d/a 1; ln -s ../s/sub d/sub" 1 's\a - d\a > OK
s\sub\b - d\sub\b > SAME FILE
' '' -- s d
row "tree: the source as its own copy" "mk s/a 1" 255 '' 'kestro-tree: the copy'"'"'s top folder "s" is the source folder "s" itself
' -- s s
posix_only "symbolic links"
row "tree: a copy top folder that links to the source" "mk s/a 1; ln -s s d" 255 '' 'kestro-tree: the copy'"'"'s top folder "d" is the source folder "s" itself
' -- -d0 s 'd\'
row "tree: an empty destination item" "mk a 1" 255 '' "$TREE_USAGE" -- -d0 '.,'

# What could not be checked ends the run with 255; what has no bytes to copy
# is named.
posix_only "folder permissions"
as_other_user
row "tree: a top folder that cannot be listed" "mk p/s/a x; mkdir -p p/d; chmod 000 p/s" 255 '' 'kestro-tree: cannot list "p\s"
' -- 'p\s' 'p\d'
posix_only "folder permissions"
as_other_user
row "tree: files only in a subfolder that cannot be listed" "mk w/sub/a x; mk s/sub/a x; chmod 000 w/sub" 255 '' 'kestro-tree: cannot list "w\sub"
' -- w s
posix_only "file permissions"
as_other_user
row "tree: a source file that cannot be read" "mk w/a x; mk w/private.key k; mk s/a x; mk s/private.key k
    chmod 000 w/private.key" 255 'w\a - s\a > OK
w\private.key - s\private.key > W\PRIVATE.KEY NOT FOUND
' '' -- w s
posix_only "file permissions"
as_other_user
row "tree: a source file that cannot be read is in no list" "mk w/private.key k; mk s/private.key k; chmod 000 w/private.key" 255 '' '' -- -d+ w s
posix_only "FIFOs, sockets and links"
row "tree: what is neither file nor folder is named" "mk w/a 1; mk s/a 1; mkfifo w/fifo; ln -s nowhere w/dangling
    mkdir w/sub; perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Local => \"w/sub/sock\", Listen => 1) or die'" 0 'w\a - s\a > OK
' 'kestro-tree: not a file or folder: "w\dangling"
kestro-tree: not a file or folder: "w\fifo"
kestro-tree: not a file or folder: "w\sub\sock"
' -- w s
row "tree: a folder in a copy's place" "mk w/g data; mk w/e; mkdir -p s/g s/e" 1 'w\e - s\e > S\E NOT FOUND
w\g - s\g > S\G NOT FOUND
' '' -- -d1 w s
windows_only "names that UTF-8 cannot carry come back as U+FFFD"
row "tree: a folder whose name UTF-8 cannot carry is not entered" "mk s/photos\$'\\xe9'/a.jpg 1; mk d/photos\$'\\xe8'/a.jpg 1" 255 '' 'kestro-tree: cannot list "s\photos�"
' -- s d
posix_only "FIFOs"
row "tree: a FIFO is no twin of a file of its name" "mk w/a 1; mkfifo w/A; mk s/A 1" 0 'w\a - s\a > OK
' 'kestro-tree: not a file or folder: "w\a"
' -- w s
