W
www.example.com/login
name
value
www.example.org
q
