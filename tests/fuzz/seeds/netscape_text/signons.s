#2c
.
http://www.example.com
\=username=\
MDIyNDE2
*\=password=\
MDIyNDE3
.
http://example.org:8080 (realm)
.
