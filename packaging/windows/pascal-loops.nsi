; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer of the course program, for Debian's makensis:
;
;   makensis -INPUTCHARSET UTF8 -DPROGRAM_EXE=path/pascal-loops.exe \
;            -DCHECKER_EXE=path/pascal-loops-check.exe -DRESULTS_EXE=path/pascal-loops-results.exe \
;            -DOUTFILE=path/pascal-loops-setup.exe packaging/windows/pascal-loops.nsi
;
; Optional defines: VERSION (default 1.0), SAMPLE (the question file, default sample/Zyx_vopr.txt
; of the repository), README (default ПРОЧТИ.txt beside this script), and TARGET: amd64-unicode
; (the default, a 64-bit installer installing into the 64-bit Program Files) or x86-unicode (a
; 32-bit installer, for a 32-bit program on 32-bit Windows).  makensis works in this script's
; folder, so paths given with -D must be absolute.
;
; It installs the program, the checker, the results tool, the sample question file and the read-me
; into a folder of the user's choice, a Start-menu folder whose shortcuts start the program, the
; checker of its question file and the results tool on its class journal, each in the installation
; folder (where the program reads Zyx_vopr.txt and writes into Результаты), and an uninstaller
; registered in Add/Remove Programs.  The uninstaller removes what the installer put there and nothing else: a question
; file the teacher changed or put there, and any other file in the folder, stay.

!ifndef PROGRAM_EXE
  !error "Give the program with -DPROGRAM_EXE=path/pascal-loops.exe"
!endif
!ifndef CHECKER_EXE
  !error "Give the checker with -DCHECKER_EXE=path/pascal-loops-check.exe"
!endif
!ifndef RESULTS_EXE
  !error "Give the results tool with -DRESULTS_EXE=path/pascal-loops-results.exe"
!endif
!ifndef OUTFILE
  !define OUTFILE "pascal-loops-setup.exe"
!endif
!ifndef VERSION
  !define VERSION "1.0"
!endif
!ifndef SAMPLE
  !define SAMPLE "../../sample/Zyx_vopr.txt"
!endif
!ifndef README
  !define README "ПРОЧТИ.txt"
!endif
!ifndef TARGET
  !define TARGET "amd64-unicode"
!endif

Target ${TARGET}
Unicode true
SetCompressor /SOLID lzma

!define PRODUCT "Циклы Паскаля"
!define PRODUCT_LONG "Циклы Паскаля — решение уравнений"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\PascalLoops"
!define SM_FOLDER "$SMPROGRAMS\${PRODUCT}"
!define QUESTIONS "Zyx_vopr.txt"

; In quotation marks, the name reads right in the wizard's Russian sentences, which put it
; where a noun in the genitive or accusative case stands ("мастер установки «Циклы Паскаля»").
Name "«${PRODUCT}»"
Caption "Установка: ${PRODUCT_LONG}"
UninstallCaption "Удаление: ${PRODUCT_LONG}"
BrandingText "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; The folder's name is Latin: a teacher types it in the console, whose code page is not the
; one Windows programs use for Russian, and older tools handle such paths badly.  The Russian
; name is what the Start menu and Add/Remove Programs show.
!if "${TARGET}" == "amd64-unicode"
  InstallDir "$PROGRAMFILES64\Pascal Loops"
!else
  InstallDir "$PROGRAMFILES\Pascal Loops"
!endif
InstallDirRegKey HKLM "${UNINST_KEY}" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\ПРОЧТИ.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Открыть ПРОЧТИ.txt"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${PRODUCT_LONG}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка: ${PRODUCT_LONG}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "GNU GPL 3 или более поздняя версия"

; Leaves in $R0 "1" when the question file is the one this installer put there, unchanged since:
; its last-write time and size are those recorded in the registry at installation.  Otherwise
; (the teacher changed it, replaced it, or it was there before) $R0 is "0".
!macro QUESTIONS_UNCHANGED un
Function ${un}QuestionsUnchanged
  Push $0
  Push $1
  Push $2
  Push $3
  StrCpy $R0 "0"
  ReadRegStr $0 HKLM "${UNINST_KEY}" "QuestionsStamp"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$INSTDIR\${QUESTIONS}"
    ClearErrors
    FileOpen $3 "$INSTDIR\${QUESTIONS}" r
    ${IfNot} ${Errors}
      FileSeek $3 0 END $1
      FileClose $3
      GetFileTime "$INSTDIR\${QUESTIONS}" $2 $3
      ${If} $0 == "$2 $3 $1"
        StrCpy $R0 "1"
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro QUESTIONS_UNCHANGED ""
!insertmacro QUESTIONS_UNCHANGED "un."

Section "Программа" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "/oname=pascal-loops.exe" "${PROGRAM_EXE}"
  File "/oname=pascal-loops-check.exe" "${CHECKER_EXE}"
  File "/oname=pascal-loops-results.exe" "${RESULTS_EXE}"
  File "/oname=ПРОЧТИ.txt" "${README}"

  ; The sample goes in unless a question file of the teacher's is already there.
  Call QuestionsUnchanged
  ${If} ${FileExists} "$INSTDIR\${QUESTIONS}"
  ${AndIf} $R0 == "0"
    DetailPrint "Файл вопросов $INSTDIR\${QUESTIONS} уже есть; он оставлен как есть."
    DeleteRegValue HKLM "${UNINST_KEY}" "QuestionsStamp"
  ${Else}
    File "/oname=${QUESTIONS}" "${SAMPLE}"
    FileOpen $3 "$INSTDIR\${QUESTIONS}" r
    FileSeek $3 0 END $0
    FileClose $3
    GetFileTime "$INSTDIR\${QUESTIONS}" $1 $2
    WriteRegStr HKLM "${UNINST_KEY}" "QuestionsStamp" "$1 $2 $0"
  ${EndIf}

  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut's working folder is the folder current when it is made: the installation folder.
  SetShellVarContext all
  CreateDirectory "${SM_FOLDER}"
  SetOutPath "$INSTDIR"
  CreateShortcut "${SM_FOLDER}\${PRODUCT_LONG}.lnk" "$INSTDIR\pascal-loops.exe" "" \
    "$INSTDIR\pascal-loops.exe" 0 SW_SHOWNORMAL "" "Учебный курс: операторы цикла Паскаля"
  ; The teacher's tools, in a console window of their own that stays open until a key is pressed:
  ; the checker on the question file the program reads, the results tool on its journal.
  CreateShortcut "${SM_FOLDER}\Проверить файл вопросов.lnk" "$INSTDIR\pascal-loops-check.exe" \
    '"$INSTDIR\${QUESTIONS}"' "$INSTDIR\pascal-loops-check.exe" 0 SW_SHOWNORMAL "" \
    "Проверить файл вопросов ${QUESTIONS} перед тестом"
  CreateShortcut "${SM_FOLDER}\Результаты класса.lnk" "$INSTDIR\pascal-loops-results.exe" \
    "" "$INSTDIR\pascal-loops-results.exe" 0 SW_SHOWNORMAL "" \
    "Результаты тестов класса из папки Результаты"
  CreateShortcut "${SM_FOLDER}\ПРОЧТИ.lnk" "$INSTDIR\ПРОЧТИ.txt"

  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${PRODUCT_LONG}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\pascal-loops.exe"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\pascal-loops.exe"
  Delete "$INSTDIR\pascal-loops-check.exe"
  Delete "$INSTDIR\pascal-loops-results.exe"
  Delete "$INSTDIR\ПРОЧТИ.txt"
  Call un.QuestionsUnchanged
  ${If} $R0 == "1"
    Delete "$INSTDIR\${QUESTIONS}"
  ${ElseIf} ${FileExists} "$INSTDIR\${QUESTIONS}"
    DetailPrint "Файл вопросов $INSTDIR\${QUESTIONS} изменён после установки и оставлен."
  ${EndIf}
  Delete "$INSTDIR\uninstall.exe"
  ; Not recursive: the folder goes only when nothing of the teacher's is left in it.
  RMDir "$INSTDIR"

  SetShellVarContext all
  Delete "${SM_FOLDER}\${PRODUCT_LONG}.lnk"
  Delete "${SM_FOLDER}\Проверить файл вопросов.lnk"
  Delete "${SM_FOLDER}\Результаты класса.lnk"
  Delete "${SM_FOLDER}\ПРОЧТИ.lnk"
  RMDir "${SM_FOLDER}"

  DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd
